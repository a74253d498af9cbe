#pragma once

#include "foundation/Records.h"

// Long list operations (marking runs, filter, remove, copy, move, delete) report through this
// seam: the GUI drives its modal progress window and pumps events, tests and the command line
// count or print.
class TProgressSink
{
public:
    virtual ~TProgressSink() = default;
    // percent 0..100; total and done are -1 when not known.
    virtual void onProgress(int percent, qint64 total, qint64 done) = 0;
    // The file just dealt with, for runs that show it beside the bar (deletion).
    virtual void onItem(const QString &path) { Q_UNUSED(path) }
    // Lets the owner handle pending events once per row (the GUI processes its event queue).
    virtual void pump() {}
    // The run stops at its next row when this is true.
    virtual bool cancelled() const { return isCancelled(); }
};

class TNullProgressSink : public TProgressSink
{
public:
    void onProgress(int, qint64, qint64) override {}
};

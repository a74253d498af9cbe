#pragma once

#include "fileops/CopyMove.h"
#include "foundation/Records.h"

#include <QList>
#include <QString>

// What a delete, copy, move or remove run would do to the marked shown rows, worked out without
// touching anything, for --dry-run. It follows the runs' own walk and their questions as the
// command line answers them (every guard says No unless whole groups are allowed to go), and
// reads the disk as the runs would just before acting.
struct TPlannedStep
{
    enum class Action {
        Delete,
        Copy,
        Move,
        Remove,
        Keep,     // a guard keeps the file; `reason` says which
        Skip,     // nothing to do (name clash under "skip", already in the destination)
        NotFound, // the file is gone: its row leaves the list
        Fail,     // the run would report it as failed
    };
    Action action = Action::Keep;
    QString path;
    QString destination; // copy and move
    qint64 bytes = 0;    // what the statistics would count
    QString reason;
};

struct TFileOpPlan
{
    QList<TPlannedStep> steps;
    qint64 files = 0; // files deleted, copied or moved; rows removed
    qint64 bytes = 0;
    qint64 kept = 0;   // Keep and Skip steps
    qint64 failed = 0; // Fail steps

    // One line per step, as --dry-run prints them.
    QStringList lines() const;
};

// `method`: 0 to the trash, 1 for good.
TFileOpPlan PlanDelete(const TResultList &list, int method, bool yesToAllGroups);
// `folder` is an absolute folder.
TFileOpPlan PlanCopyMove(const TResultList &list, TCopyMoveKind kind, const QString &folder,
                         TCollisionMode mode, bool yesToAllGroups);
TFileOpPlan PlanRemove(const TResultList &list);

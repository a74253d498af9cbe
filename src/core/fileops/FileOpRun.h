#pragma once

#include "fileops/FileSystemOps.h"
#include "foundation/Asker.h"
#include "foundation/ProgressSink.h"
#include "foundation/Records.h"

#include <QStringList>
#include <cstddef>
#include <functional>
#include <vector>

class TKApplicationOption;
class TformLog;

// Everything a deletion, removal, copy or move run works on. The runs keep no state of their own
// between calls; cancelFlag is the only global they read (through the sink).
struct TFileOpContext
{
    TResultList &list;
    TKApplicationOption &option;
    TInfo &info;
    TformLog &log;
    TAsker &asker;
    TProgressSink &sink;
    // Focuses, selects and centres a row before a question about it. The index is the row's place
    // in `list` as the run found it: rows that go are taken out only when the run ends.
    std::function<void(std::size_t row)> showRow = {};
    TFileSystemHooks fs = {};
};

// What a run leaves for its caller.
struct TFileOpResult
{
    QStringList errors;     // lines for the error window, this run's failures only
    bool changed = false;   // the session changed: set its changed flag
    bool cancelled = false; // ended by Cancel or by cancelFlag
    qint32 total = 0;       // rows the progress counts against
    qint32 processed = 0;
    qint32 done = 0; // files deleted, copied or moved; rows removed
};

namespace FileOpRun {

// The first shown row at or after `from`; list.size() when there is none.
std::size_t nextShown(const TResultList &list, std::size_t from);
qint32 countMarkedShown(const TResultList &list);
// done / total as a whole percentage, rounded to the nearest.
int percentOf(qint64 done, qint64 total);
// Whether an unmarked shown row of row `index`'s group, not yet gone, still names a regular file
// of its recorded size other than the file of row `index`.
bool hasKeptCopy(const TResultList &list, const std::vector<char> &gone, std::size_t index);
// Takes out the rows flagged in `gone`, keeping the order of the rest.
void dropRows(TResultList &list, const std::vector<char> &gone);

// Takes the flagged rows out and prunes single-row groups however a run ends.
struct RunEnd
{
    TFileOpContext &ctx;
    std::vector<char> &gone;
    ~RunEnd();
};

struct GroupRest
{
    qint32 count = 0;     // shown rows of the group from the row on (marked ones only when asked)
    std::size_t next = 0; // first shown row after the group
};
GroupRest restOfGroup(const TResultList &list, std::size_t index, bool markedOnly);

} // namespace FileOpRun

// The "every file of this group" question of one run, with its stored answer: asked while its
// option is on and no "to All" answer was given; once the option is off, the last answer applies.
class TGroupGuard
{
public:
    enum class Verdict { Go, Skip, Cancel };

    TGroupGuard(TFileOpContext &ctx, QString question);

    // A row of a (possibly) new group: the previous group's go-ahead no longer applies.
    void enterGroup(qint32 groupId);
    // The group counts as fully marked: ask (or apply the stored answer). Go holds for the rest of
    // the group.
    Verdict fullyMarked(std::size_t row);
    // Just before the file of `row` goes: a group already allowed goes on; otherwise, without a
    // surviving unmarked copy on disk, the group counts as fully marked.
    Verdict beforeRemoving(std::size_t row, const std::vector<char> &gone);

private:
    TFileOpContext &m_ctx;
    QString m_question;
    TAnswer m_answer = TAnswer::Yes;
    qint32 m_group = 0;
    bool m_inGroup = false;
    bool m_allowed = false;
};

// Answers of the five-button questions.
inline bool isNo(TAnswer a)
{
    return a == TAnswer::No || a == TAnswer::NoToAll;
}
inline bool isToAll(TAnswer a)
{
    return a == TAnswer::YesToAll || a == TAnswer::NoToAll;
}

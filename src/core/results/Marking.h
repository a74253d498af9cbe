#pragma once

#include "foundation/Records.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <unordered_set>
#include <vector>

class TProgressSink;

// Row indexes into a TResultList, ascending (the selection of the view).
using TRowSelection = std::vector<std::size_t>;

// The rules of the mark engine. Each walks the shown rows only; hidden rows keep their marks.
// A group, for marking, is a run of shown rows with equal group numbers, hidden rows skipped.
enum class TAutoMarkRule {
    MarkAll,
    UnmarkAll,
    Invert,
    // The keep rules only unmark: per group, the first row that is strictly the newest, oldest,
    // biggest or smallest. Ties keep the first of the equal rows in list order.
    KeepNewest,
    KeepOldest,
    KeepBiggest,
    KeepSmallest,
};

void AutoMark(TResultList &list, TAutoMarkRule rule);

// Tags of the items of the "Mark" menu.
enum class TAutoMarkItem : int {
    All = 1,
    None = 2,
    Invert = 3,
    Advanced = 4,
    Older = 11,
    Newer = 12,
    Smaller = 13,
    Bigger = 14,
};

// Runs the rules behind a "Mark" menu item: the General items mark everything and then keep one
// row per group. False for a tag that is not a rule here (the advanced dialog belongs to the GUI).
bool AutoMarkClick(TResultList &list, int tag);

// The Space key on the selection: when one of the selected shown rows is unmarked all of them
// become marked, otherwise (an empty selection too) all of them become unmarked. Hidden and
// out-of-range indexes are ignored. Returns the state given to the rows.
bool ToggleSelection(TResultList &list, const TRowSelection &selection);

// When `groupRows` is not empty and every one of them is marked, unmarks the first. True when it
// unmarked a row.
bool KeepOneUnmarked(TResultList &list, const TRowSelection &groupRows);

// The folder test of folder marking. Entries are folder lines (lower-cased here as well); a row
// matches when its folder part equals an entry, or, with sub folders, lies strictly below an entry
// taken with a trailing separator. So an entry without its trailing separator never matches its own
// folder. Lookups are hashed, so a long folder list costs no more per row than a short one.
class TFolderMatcher
{
public:
    TFolderMatcher(const QStringList &folderList, bool includeSubfolders);

    bool matches(const TNodeDataResult &row) const;
    // `folder` is a folder part with its trailing separator, already lower-cased.
    bool matchesFolder(QStringView folder) const;

private:
    struct ViewHash
    {
        using is_transparent = void;
        std::size_t operator()(QStringView v) const noexcept { return qHash(v); }
    };
    struct ViewEqual
    {
        using is_transparent = void;
        bool operator()(QStringView a, QStringView b) const noexcept { return a == b; }
    };
    using ViewSet = std::unordered_set<QString, ViewHash, ViewEqual>;

    bool m_includeSubfolders;
    ViewSet m_exact;
    ViewSet m_parents;
};

bool optMultifolderCheck(const TNodeDataResult &row, const QStringList &folderList, bool includeSubfolders);

// Actions of the folder marking dialog, in the order of its radio items.
enum class TFolderMarkAction : int {
    MarkMatchedUnmarkOthers = 0,
    UnmarkMatchedMarkOthers = 1,
    MarkMatched = 2,
    UnmarkMatched = 3,
};

// The folder lines the dialog starts with: the folder part of each selected row, each distinct
// folder once, in order of first occurrence.
QStringList SelectedFolderLines(const TResultList &list, const TRowSelection &selection);

// The folder list of the edited lines: every non-empty line, lower-cased, in order. Lines end at
// "\n", "\r\n" or "\r".
QStringList FolderListFromText(const QString &text);

struct TFolderMarkOptions
{
    QStringList folderList;
    bool includeSubfolders = false;
    TFolderMarkAction action = TFolderMarkAction::MarkMatchedUnmarkOthers;
    // "Mark except one ": afterwards no group has all its shown rows marked.
    bool markExceptOne = false;
};

// Marks or unmarks the shown rows whose folder matches, per the action. Clears cancelFlag when it
// starts; `sink` (optional) gets progress and may cancel. A cancelled run puts every mark back as
// it was and returns false.
bool MarkSameFolder(TResultList &list, const TFolderMarkOptions &options, TProgressSink *sink = nullptr);

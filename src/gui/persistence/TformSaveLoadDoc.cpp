/*
 * Moves the main window's session to and from a file, and out to HTML. Saving and exporting first
 * build a TSession from the owner's criteria, ticked folders, types, statistics and log. They then
 * lend it the result rows by swapping lists for the length of the call. Loading reads a whole
 * TSession first, and only if it arrives intact clears the owner with NewSession and adopts it.
 * Adopting sets criteria, folders, types, statistics, log lines and rows, and finally locks a
 * finished search.
 */
#include "persistence/TformSaveLoadDoc.h"

#include "app/FolderCheckModel.h"
#include "app/ResultsPane.h"
#include "app/TformName.h"
#include "persistence/HtmlExport.h"
#include "results/ResultOps.h"
#include "widgets/Dialogs.h"
#include "widgets/FontConvert.h"

#include <QCheckBox>
#include <QListWidget>
#include <QTreeView>
#include <utility>

void CopySessionStatistics(const TInfo &from, TInfo &to)
{
    to.DeletedFile = from.DeletedFile;
    to.DeletedSpace = from.DeletedSpace;
    to.MovedFile = from.MovedFile;
    to.MovedSpace = from.MovedSpace;
    // These two are read through load() and stored as plain values in the target.
    to.SrcTotalFile = from.SrcTotalFile.load();
    to.SrcTotalSpace = from.SrcTotalSpace.load();
    to.SrcTotalGroup = from.SrcTotalGroup;
    to.SrcResTotalFile = from.SrcResTotalFile;
    to.SrcResTotalSpace = from.SrcResTotalSpace;
    to.SrcResWastedSpace = from.SrcResWastedSpace;
    to.SrcResBiggestFileSize = from.SrcResBiggestFileSize;
    to.SrcResSmallesFileSize = from.SrcResSmallesFileSize;
    to.SrcStartTime = from.SrcStartTime;
    to.SrcFinishTime = from.SrcFinishTime;
}

TformSaveLoadDoc::TformSaveLoadDoc(TformName &owner) : m_owner(owner) {}

template <typename Use> void TformSaveLoadDoc::withSession(Use use)
{
    TSession session;
    session.searchCriteria = m_owner.searchCriteria;
    session.inputs.folders = m_owner.checkedFolders();
    session.inputs.fileTypes = m_owner.typeList();
    session.inputs.searchAllFile = m_owner.searchAllfileCK->isChecked();
    // searchInfo may be null; the session then keeps the default statistics of its own TSession.
    if (m_owner.searchInfo)
        CopySessionStatistics(*m_owner.searchInfo, session.searchInfo);
    session.log = m_owner.sessionLog.lines();

    // A million rows are not worth a copy: the list is swapped in and back. Nothing runs the event
    // loop in between, so the view never sees the empty list.
    struct LentRows
    {
        TResultList &owner;
        TResultList &lent;
        // The swap moves the owner's rows into the session without copying, and owner.results
        // stays empty until the destructor swaps them back.
        LentRows(TResultList &o, TResultList &l) : owner(o), lent(l) { owner.swap(lent); }
        ~LentRows() { owner.swap(lent); }
    } lent(m_owner.results, session.results);
    // as_const hands use a read-only session, so it cannot change the lent rows before they
    // return.
    use(std::as_const(session));
}

void TformSaveLoadDoc::SaveSession(const QString &fileName)
{
    withSession([&](const TSession &session) { ::SaveSession(fileName, session); });
}

void TformSaveLoadDoc::ExportSessionToHtml(const QString &fileName, bool withSearch, bool withResult,
                                           bool withLog)
{
    THtmlExportStyle style;
    style.groupColor1 = m_owner.appOption.groupColor1;
    style.groupColor2 = m_owner.appOption.groupColor2;
    const QPalette palette = m_owner.palette();
    // The palette is captured by value, so the lookup carries its own copy of the colours.
    style.systemColor = [palette](int index) { return ColorToValue(SystemColor(index, palette)); };
    withSession([&](const TSession &session) {
        ::ExportSessionToHtml(fileName, session, withSearch, withResult, withLog, style);
    });
}

bool TformSaveLoadDoc::LoadSession(const QString &fileName)
{
    TSessionLoad load = ::LoadSession(fileName, m_owner.appOption.deleteIfNoPair);
    // A load that reports ok but carries no session counts as a failure too; an empty error text
    // falls back to the generic message.
    if (!load.ok || !load.session) {
        BeepMessage(load.error.isEmpty() ? QStringLiteral("Invalid file format") : load.error,
                    TDialogType::Error, {TAnswer::Ok}, TBeepType::Error);
        return false;
    }
    // adopt runs only once the whole file has been read, so a broken file never reaches the owner.
    adopt(*load.session);
    return true;
}

void TformSaveLoadDoc::adopt(TSession &session)
{
    TformName &w = m_owner;
    // The current session is cleared before anything from the file is set.
    w.NewSession(false, true);

    w.searchCriteria = session.searchCriteria;
    // Before the folders are ticked: a hidden folder is only kept ticked while hidden ones show.
    w.SetSearchCriteria();
    TFolderCheckModel *folders = w.folderModel();
    for (const QString &folder : std::as_const(session.inputs.folders)) {
        folders->setCheckStateOf(folder, Qt::Checked);
        const QModelIndex index = folders->indexForPath(folder);
        // A folder the model cannot resolve to an index is still passed for ticking, but nothing
        // is scrolled for it.
        if (index.isValid())
            w.VET->scrollTo(index);
    }
    w.searchAllfileCK->setChecked(session.inputs.searchAllFile);
    // Types are added only when the search was not over all files.
    if (!session.inputs.searchAllFile)
        w.extListBox->addItems(session.inputs.fileTypes);
    w.applyAllTypesState();

    CopySessionStatistics(session.searchInfo, *w.searchInfo);
    for (const QString &line : std::as_const(session.log))
        w.sessionLog.AddRaw(line);

    TResultsPane *pane = w.resultsPane();
    pane->beginUpdate();
    // The rows are moved in, not copied, between beginUpdate and endUpdate, and the view is reset
    // only after that.
    w.results = std::move(session.results);
    pane->endUpdate();
    pane->listReset();
    pane->updateAllAction();
    // Counted last, from the rows as adopted, after the file's statistics were copied in.
    RecountList(w.results, *w.searchInfo);

    if (w.searchCriteria.isSearchFinish) {
        pane->showList();
        w.LockSession();
    }
}

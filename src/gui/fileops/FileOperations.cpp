/*
 * Connects the results window's Delete, Remove, Copy To and Move To to the core operations and
 * runs each in a similar sequence. It asks for confirmation or a destination, then opens a
 * progress window whose sink the core reports to. The core call runs through runGuarded while the
 * results tree is in update mode. Afterwards update mode is left, endRun refreshes the actions and
 * calls the after-run handler, and a kept failure is shown. Delete and Copy/Move also reset
 * cancelFlag and the error lines first and show the error window last. Delete uses its own form;
 * the others use the processing-list window in synchronous mode.
 */
#include "fileops/FileOperations.h"

#include "app/TformProcessingList.h"
#include "fileops/CopyMove.h"
#include "fileops/DeleteFiles.h"
#include "fileops/TformDeleteProgress.h"
#include "fileops/TformError.h"
#include "fileops/TformSaveTo.h"
#include "foundation/DateTime.h"
#include "foundation/Error.h"
#include "results/TformCheckContentMain.h"

#include <QAction>
#include <exception>

TFileOperations::TFileOperations(TformCheckContentMain &results, TKApplicationOption &option, InfoSource info,
                                 TformLog &log, TAsker &asker, QObject *parent)
    : QObject(parent), m_results(results), m_option(option), m_info(std::move(info)), m_log(log),
      m_asker(asker), m_formError(new TformError(&results)), m_formSaveTo(new TformSaveTo(asker, &results)),
      m_runDialog([](QDialog &dialog) { return dialog.exec(); })
{
    // The operation kind of Copy To and Move To travels as the action's tag.
    m_results.copyToAct->setData(int(TCopyMoveKind::Copy));
    m_results.movetoAct->setData(int(TCopyMoveKind::Move));
    for (QAction *action :
         {m_results.delCheckAct, m_results.RemFromListAct, m_results.copyToAct, m_results.movetoAct})
        m_results.releasePlaceholder(action);
    connect(m_results.delCheckAct, &QAction::triggered, this, &TFileOperations::delCheckActExecute);
    connect(m_results.RemFromListAct, &QAction::triggered, this, &TFileOperations::RemFromListActExecute);
    // Copy To and Move To share one handler; the action passed in tells them apart by its tag.
    connect(m_results.copyToAct, &QAction::triggered, this,
            [this] { copyToActExecute(m_results.copyToAct); });
    connect(m_results.movetoAct, &QAction::triggered, this,
            [this] { copyToActExecute(m_results.movetoAct); });
}

TFileOperations::~TFileOperations()
{
    // data() is null when the results window has already deleted these children, and deleting null
    // does nothing.
    delete m_formError.data();
    delete m_formSaveTo.data();
}

TformProcessingList *TFileOperations::processingList()
{
    // A window set by the program takes precedence; otherwise one own window is made on first use
    // and reused afterwards.
    if (m_processingList)
        return m_processingList;
    if (!m_ownProcessingList)
        m_ownProcessingList = std::make_unique<TformProcessingList>(&m_results);
    return m_ownProcessingList.get();
}

TInfo &TFileOperations::currentInfo()
{
    // Without a source, or when it returns null, a scratch TInfo kept for this object's life takes
    // its place, so the core always gets a reference.
    if (TInfo *info = m_info ? m_info() : nullptr)
        return *info;
    if (!m_scratchInfo)
        m_scratchInfo = std::make_unique<TInfo>();
    return *m_scratchInfo;
}

void TFileOperations::enterUpdate()
{
    // The flag makes both calls idempotent, so beginBatch and endBatch are called only on a change
    // of state and stay paired.
    if (m_inUpdate)
        return;
    m_results.beginBatch();
    m_inUpdate = true;
}

void TFileOperations::leaveUpdate()
{
    if (!m_inUpdate)
        return;
    m_results.endBatch();
    m_inUpdate = false;
}

void TFileOperations::runGuarded(const std::function<void()> &operation)
{
    // Only TKError and std::exception are caught; the message waits in m_failure until
    // reportFailure.
    try {
        operation();
    } catch (const TKError &e) {
        m_failure = e.message();
    } catch (const std::exception &e) {
        m_failure = QString::fromLocal8Bit(e.what());
    }
}

void TFileOperations::reportFailure()
{
    if (m_failure.isEmpty())
        return;
    // The message is taken and cleared before it is shown, so each failure is reported once.
    const QString message = m_failure;
    m_failure.clear();
    m_asker.ShowError(message);
}

void TFileOperations::endRun(bool changed)
{
    m_results.updateAllAction();
    if (m_afterRun)
        m_afterRun(changed);
}

void TFileOperations::showErrors()
{
    m_formError->addLines(m_last.errors);
    // Lines gather from clearLines up to here; the window opens only when there is at least one.
    if (m_formError->lineCount() > 0)
        m_runDialog(*m_formError);
}

void TFileOperations::delCheckActExecute()
{
    if (!ConfirmDeleteMarked(m_option, m_asker))
        return;

    TformDeleteProgress form(&m_results);
    form.setWindowTitle(QStringLiteral("Deleting Files.."));
    // A question leaves update mode; the next row takes it up again.
    TDeleteProgressSink sink(form, [this] { enterUpdate(); });
    TFileOpContext ctx{m_results.list(), m_option, currentInfo(), m_log, m_asker, sink, {}, m_fs};
    // Update mode is left before the row is focused, so the question is asked over a tree that
    // shows the row.
    ctx.showRow = [this](std::size_t row) {
        leaveUpdate();
        m_results.focusRow(row, true);
    };
    m_last = TFileOpResult();
    // ran records whether the form invoked startProc at all; a form closed without running reports
    // no change.
    bool ran = false;
    form.startProc = [&] {
        ran = true;
        enterUpdate();
        runGuarded([&] { m_last = DeleteFileFromCheckLB(ctx); });
        // The core takes the deleted rows out as the run ends; a run that ended on a question has
        // left update mode, and the tree still has to learn of it in one reset.
        enterUpdate();
        leaveUpdate();
        form.DeleteFileFinish();
    };

    // Reset before the form opens, so an abort from an earlier run does not stop this one.
    cancelFlag.store(false);
    m_formError->clearLines();
    form.exec();

    // The order is the refresh and after-run handler, then the kept failure, then the error
    // window.
    endRun(ran && m_last.changed);
    reportFailure();
    showErrors();
}

void TFileOperations::RemFromListActExecute()
{
    if (!ConfirmRemoveMarked(m_option, m_asker))
        return;

    TformProcessingList *window = processingList();
    TProcessingListSink sink(*window);
    TFileOpContext ctx{m_results.list(), m_option, currentInfo(), m_log, m_asker, sink, {}, m_fs};
    m_last = TFileOpResult();
    // Update mode spans the whole modal run and is left only after the window has closed.
    enterUpdate();
    window->RunSynchronous(QStringLiteral("Removing marked item"), NowDateTime(),
                           [&] { runGuarded([&] { m_last = remFromList_Proc(ctx); }); });
    leaveUpdate();
    endRun(m_last.changed);
    reportFailure();
}

void TFileOperations::copyToActExecute(QAction *sender)
{
    // A null sender or any tag other than Move means Copy.
    const TCopyMoveKind kind = sender && sender->data().toInt() == int(TCopyMoveKind::Move)
                                   ? TCopyMoveKind::Move
                                   : TCopyMoveKind::Copy;
    const bool move = kind == TCopyMoveKind::Move;

    m_formSaveTo->setWindowTitle(move ? QStringLiteral("Move to") : QStringLiteral("Copy to"));
    // The reused dialog starts as Rejected, so an Accepted result left from an earlier run cannot
    // count as confirmation.
    m_formSaveTo->setResult(QDialog::Rejected);
    if (m_runDialog(*m_formSaveTo) != QDialog::Accepted)
        return;
    // The destination and collision mode are read before the run, since the lambda below captures
    // these copies.
    const QString folder = m_formSaveTo->folder();
    const TCollisionMode mode = m_formSaveTo->collisionMode();

    cancelFlag.store(false);
    m_formError->clearLines();
    TformProcessingList *window = processingList();
    TProcessingListSink sink(*window);
    TFileOpContext ctx{m_results.list(), m_option, currentInfo(), m_log, m_asker, sink, {}, m_fs};
    m_last = TFileOpResult();
    enterUpdate();
    window->RunSynchronous(move ? QStringLiteral("Moving..") : QStringLiteral("Copying.."), NowDateTime(),
                           [&] { runGuarded([&] { m_last = copyMove_Process(ctx, kind, folder, mode); }); });
    // Update mode is left before endRun, so the refresh sees the tree after the run.
    leaveUpdate();
    endRun(m_last.changed);
    reportFailure();
    showErrors();
}

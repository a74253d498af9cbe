#pragma once

#include "fileops/FileOpRun.h"
#include "fileops/TformError.h"
#include "fileops/TformSaveTo.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QAction;
class QDialog;
class QWidget;
class TKApplicationOption;
class TformCheckContentMain;
class TformLog;
class TformProcessingList;

// The results window's "Delete", "Remove", "Copy To" and "Move To": the questions, the progress
// windows, the run in the core, the refresh of the list, the actions and the counters, and the error
// window at the end. Takes the four actions over from the results window when it is made. The list,
// the options, the statistics, the log and the asker belong to the main window and must outlive it.
class TFileOperations : public QObject
{
    Q_OBJECT
public:
    // The statistics of the current session, read at every run (a new session brings a new one).
    using InfoSource = std::function<TInfo *()>;
    // Runs a modal dialog (the destination dialog, the error window); tests put a script in its place.
    using DialogRunner = std::function<int(QDialog &)>;

    TFileOperations(TformCheckContentMain &results, TKApplicationOption &option, InfoSource info,
                    TformLog &log, TAsker &asker, QObject *parent = nullptr);
    ~TFileOperations() override;

    // Called at the end of every run, with whether the run changed the results or the statistics
    // (the session's changed flag and the caption follow it).
    void setAfterRun(std::function<void(bool changed)> handler) { m_afterRun = std::move(handler); }
    // The program's processing-list window; without one an own window is made when first needed.
    void setProcessingList(TformProcessingList *form) { m_processingList = form; }
    void setDialogRunner(DialogRunner runner) { m_runDialog = std::move(runner); }
    void setFileSystemHooks(const TFileSystemHooks &fs) { m_fs = fs; }

    void delCheckActExecute();
    void RemFromListActExecute();
    // Copy To (the sender's data 0) or Move To (1).
    void copyToActExecute(QAction *sender);

    TformError *errorForm() const { return m_formError; }
    TformSaveTo *saveToForm() const { return m_formSaveTo; }
    TformProcessingList *processingList();
    // What the last run left, for tests and the caller's own checks.
    const TFileOpResult &lastResult() const { return m_last; }

private:
    TInfo &currentInfo();
    // Update mode of the results tree during a deletion: left for each question, so the row asked
    // about can be shown, and taken up again at the next row.
    void enterUpdate();
    void leaveUpdate();
    void endRun(bool changed);
    void showErrors();
    // Runs a core operation so that nothing it throws escapes through the event loop of a modal
    // window; the message is kept and shown once the window has closed.
    void runGuarded(const std::function<void()> &operation);
    void reportFailure();

    TformCheckContentMain &m_results;
    TKApplicationOption &m_option;
    InfoSource m_info;
    TformLog &m_log;
    TAsker &m_asker;
    // Children of the results window, which may go first.
    QPointer<TformError> m_formError;
    QPointer<TformSaveTo> m_formSaveTo;
    TformProcessingList *m_processingList = nullptr;
    std::unique_ptr<TformProcessingList> m_ownProcessingList;
    std::function<void(bool)> m_afterRun;
    DialogRunner m_runDialog;
    TFileSystemHooks m_fs;
    TFileOpResult m_last;
    std::unique_ptr<TInfo> m_scratchInfo;
    QString m_failure;
    bool m_inUpdate = false;
};

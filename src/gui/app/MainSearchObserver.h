#pragma once

#include "engine/SearchObserver.h"

#include <QPointer>
#include <atomic>
#include <functional>

class TformCheckContent;
class TformName;

// Carries the engine's messages to the main window. "Sent" messages run on the window's thread
// while the engine waits (a blocking queued call, or a direct one when already on that thread);
// "posted" ones are queued. Once detached, the window is gone or going: messages are dropped so
// the engine can run to its end.
class TMainSearchObserver : public TSearchObserver
{
public:
    explicit TMainSearchObserver(TformName *form);

    void detach() { m_detached.store(true); }
    // The run has delivered its last message (WMENDSEARCH or WMCHECKCONTENT).
    bool runEnded() const { return m_ended.load(); }
    void setCheckForm(TformCheckContent *form) { m_checkForm.store(form); }

    void updateProgressMsg(qint64 total, qint64 done) override;
    void WMCHECKCONTENT() override;
    void WMBEGINFILESEARCH() override;
    void WMENDSEARCH() override;
    void WMSHOWPROCESSFORM(bool firstPhase, const QString &title) override;
    void WMCLOSEPROCESSFORM() override;
    void WMCONTENTVSTBEGINUPDATE() override;
    void WMCONTENTVSTENDUPDATE() override;
    void scanProgress(const QString &folder, qint64 found) override;
    void appendResultRows(std::vector<TNodeDataResult> &rows) override;
    void overallProgress(int percent) override;
    void pairProgress(int percent, const QString &file1, const QString &file2, bool newPair,
                      qint64 size) override;
    void beforeFinish() override;
    void finish() override;
    void processMessages() override;

private:
    void send(const std::function<void(TformName *)> &handler);
    void post(std::function<void(TformName *)> handler);
    bool onFormThread() const;

    QPointer<TformName> m_form;
    std::atomic<bool> m_detached{false};
    std::atomic<bool> m_ended{false};
    std::atomic<TformCheckContent *> m_checkForm{nullptr};
};

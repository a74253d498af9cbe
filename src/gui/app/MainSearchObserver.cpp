/*
 * Relays search-engine callbacks to the main window from whichever thread the engine runs on. send
 * runs a handler on the window's thread and makes the caller wait for it, while post queues it and
 * returns at once. Both drop the message once the observer is detached or the window is destroyed.
 * The content-check callbacks skip the main window and call the check form last given to
 * setCheckForm.
 */
#include "app/MainSearchObserver.h"

#include "app/TformCheckContent.h"
#include "app/TformName.h"

#include <QCoreApplication>
#include <QThread>

TMainSearchObserver::TMainSearchObserver(TformName *form) : m_form(form) {}

bool TMainSearchObserver::onFormThread() const
{
    return QThread::currentThread() == m_form->thread();
}

void TMainSearchObserver::send(const std::function<void(TformName *)> &handler)
{
    if (m_detached.load())
        return;
    TformName *form = m_form.data();
    if (!form)
        return;
    // A blocking queued call made from the window's own thread would wait on itself forever, so on
    // that thread the handler runs directly.
    if (onFormThread()) {
        handler(form);
        return;
    }
    // Capturing handler by reference is sound only because the blocking call returns after the
    // lambda has run. The lambda checks detach and the window again because either can change
    // while the call waits in the queue.
    QMetaObject::invokeMethod(
        form,
        [this, &handler] {
            if (!m_detached.load() && m_form)
                handler(m_form.data());
        },
        Qt::BlockingQueuedConnection);
}

void TMainSearchObserver::post(std::function<void(TformName *)> handler)
{
    if (m_detached.load())
        return;
    TformName *form = m_form.data();
    if (!form)
        return;
    // The lambda reaches the window through its own guarded pointer: the observer may be gone by
    // the time a queued call runs.
    QPointer<TformName> target(form);
    // The handler is moved into the lambda because the queued call outlives this function.
    QMetaObject::invokeMethod(
        form,
        [target, handler = std::move(handler)] {
            if (target)
                handler(target.data());
        },
        Qt::QueuedConnection);
}

void TMainSearchObserver::updateProgressMsg(qint64 total, qint64 done)
{
    post([total, done](TformName *f) { f->updateProgressMsg(total, done); });
}

void TMainSearchObserver::WMCHECKCONTENT()
{
    post([](TformName *f) { f->WMCHECKCONTENT(); });
    // The flag is set once the message is queued, not once the window has handled it, so runEnded
    // can turn true before WMCHECKCONTENT has run.
    m_ended.store(true);
}

void TMainSearchObserver::WMBEGINFILESEARCH()
{
    send([](TformName *f) { f->WMBEGINFILESEARCH(); });
}

void TMainSearchObserver::WMENDSEARCH()
{
    send([](TformName *f) { f->WMENDSEARCH(); });
    m_ended.store(true);
}

void TMainSearchObserver::WMSHOWPROCESSFORM(bool firstPhase, const QString &title)
{
    send([firstPhase, &title](TformName *f) { f->WMSHOWPROCESSFORM(firstPhase, title); });
}

void TMainSearchObserver::WMCLOSEPROCESSFORM()
{
    send([](TformName *f) { f->WMCLOSEPROCESSFORM(); });
}

void TMainSearchObserver::WMCONTENTVSTBEGINUPDATE()
{
    send([](TformName *f) { f->WMCONTENTVSTBEGINUPDATE(); });
}

void TMainSearchObserver::WMCONTENTVSTENDUPDATE()
{
    send([](TformName *f) { f->WMCONTENTVSTENDUPDATE(); });
}

void TMainSearchObserver::scanProgress(const QString &folder, qint64 found)
{
    // The folder is taken by reference, which holds only because send waits until the window has
    // used it.
    send([&folder, found](TformName *f) { f->scanProgress(folder, found); });
}

void TMainSearchObserver::appendResultRows(std::vector<TNodeDataResult> &rows)
{
    send([&rows](TformName *f) { f->appendResultRows(rows); });
}

void TMainSearchObserver::overallProgress(int percent)
{
    if (TformCheckContent *form = m_checkForm.load()) {
        // The check form is updated only on the window's thread; calls from any other thread are
        // dropped.
        if (m_form && onFormThread())
            form->overallProgress(percent);
    }
}

void TMainSearchObserver::pairProgress(int percent, const QString &file1, const QString &file2, bool newPair,
                                       qint64 size)
{
    if (TformCheckContent *form = m_checkForm.load())
        form->pairProgress(percent, file1, file2, newPair, size);
}

void TMainSearchObserver::beforeFinish()
{
    if (TformCheckContent *form = m_checkForm.load())
        form->beforeFinish();
}

void TMainSearchObserver::finish()
{
    if (TformCheckContent *form = m_checkForm.load())
        form->finish();
}

void TMainSearchObserver::processMessages()
{
    // Pumps pending events only when the engine runs on the window's thread, so the window keeps
    // repainting during a long search.
    if (m_form && onFormThread())
        QCoreApplication::processEvents();
}

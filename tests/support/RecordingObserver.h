/*
 * Observer that turns each search notification into a short text, mostly its message number, and
 * keeps pair and overall percentages in separate lists. A mutex guards all three lists because
 * notifications can arrive from the search thread while the test reads them. The optional
 * callbacks run after the lock is released, so a handler may read the lists or abort the run
 * without deadlocking on the non-recursive mutex.
 */
#pragma once

#include "engine/SearchObserver.h"

#include <QStringList>
#include <functional>
#include <mutex>

// Records the messages of a search run as their numbers ("1032:(1/4) Sorting"), collects result
// rows, and lets a test react to a message (for instance to press "Abort" at a given point).
class RecordingObserver : public TCollectingObserver
{
public:
    // The result list goes to the base observer, which fills it with the collected rows.
    explicit RecordingObserver(TResultList &results) : TCollectingObserver(results) {}

    std::function<void(const QString &message)> onMessage;
    std::function<void(int percent, const QString &f1, const QString &f2, bool newPair, qint64 size)> onPair;

    QStringList messages() const
    {
        std::lock_guard lock(m_mutex);
        // Returns a copy taken under the lock, so the caller holds a snapshot that later posts do
        // not change.
        return m_messages;
    }
    // The messages without the 1025 progress posts.
    QStringList mainMessages() const
    {
        // Filtering happens on the snapshot from messages(), so the lock is taken only once and is
        // not held in the loop.
        QStringList out;
        for (const QString &m : messages())
            if (!m.startsWith(QLatin1String("1025")))
                out << m;
        return out;
    }
    QList<int> pairPercents() const
    {
        std::lock_guard lock(m_mutex);
        return m_pairPercents;
    }
    QList<int> overallPercents() const
    {
        std::lock_guard lock(m_mutex);
        return m_overall;
    }

    void updateProgressMsg(qint64 total, qint64 done) override
    {
        // The done count comes before the total, so 3 of 8 items is recorded as "1025:3/8".
        record(QStringLiteral("1025:%1/%2").arg(done).arg(total));
    }
    void WMCHECKCONTENT() override { record(QStringLiteral("1026")); }
    void WMBEGINFILESEARCH() override { record(QStringLiteral("1030")); }
    void WMENDSEARCH() override { record(QStringLiteral("1031")); }
    void WMSHOWPROCESSFORM(bool first, const QString &title) override
    {
        // The flag is written as 1 or 0, so a first showing titled "(1/4) Sorting" becomes
        // "1032:1:(1/4) Sorting".
        record(QStringLiteral("1032:%1:%2").arg(first ? 1 : 0).arg(title));
    }
    void WMCLOSEPROCESSFORM() override { record(QStringLiteral("1033")); }
    void WMVSTCLEAR() override { record(QStringLiteral("1034")); }
    void WMVSTBEGINUPDATE() override { record(QStringLiteral("1035")); }
    void WMVSTENDUPDATE() override { record(QStringLiteral("1036")); }
    void WMCONTENTVSTBEGINUPDATE() override { record(QStringLiteral("1037")); }
    void WMCONTENTVSTENDUPDATE() override { record(QStringLiteral("1038")); }
    void overallProgress(int percent) override
    {
        std::lock_guard lock(m_mutex);
        // Overall percentages go only to this list and raise no message, so they never reach
        // onMessage.
        m_overall << percent;
    }
    void pairProgress(int percent, const QString &f1, const QString &f2, bool newPair, qint64 size) override
    {
        {
            std::lock_guard lock(m_mutex);
            m_pairPercents << percent;
        }
        if (onPair)
            onPair(percent, f1, f2, newPair, size);
    }
    // The two closing calls are recorded by name rather than by number.
    void beforeFinish() override { record(QStringLiteral("beforeFinish")); }
    void finish() override { record(QStringLiteral("finish")); }

private:
    void record(const QString &m)
    {
        {
            std::lock_guard lock(m_mutex);
            m_messages << m;
        }
        if (onMessage)
            onMessage(m);
    }
    mutable std::mutex m_mutex;
    QStringList m_messages;
    QList<int> m_pairPercents;
    QList<int> m_overall;
};

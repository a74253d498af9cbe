/*
 * Plays back queued answers for TScriptedAsker and records every prompt in asked. The prompts that
 * return an answer take it from the answers queue through next, and AskWithAlwaysAnswer also takes
 * one alwaysTicks entry.
 */
#include "foundation/Asker.h"

TAnswer TScriptedAsker::next()
{
    // An empty queue yields fallback every time rather than failing.
    return answers.isEmpty() ? fallback : answers.takeFirst();
}

TAnswer TScriptedAsker::AskWithAlwaysAnswer(const QString &message, const QString &caption,
                                            const QString &, TAnswer defaultAnswer, bool *flag,
                                            const TButtons &, TDialogType)
{
    // A question suppressed by a false flag is not recorded and consumes neither an answer nor a
    // tick.
    if (flag && !*flag)
        return defaultAnswer;
    asked.append({QStringLiteral("ask"), message, caption});
    const TAnswer answer = next();
    const bool ticked = alwaysTicks.isEmpty() ? false : alwaysTicks.takeFirst();
    // With no scripted tick, the box counts as unticked, so flag stays true and the next call asks
    // again.
    if (flag)
        *flag = !ticked;
    return answer;
}

TAnswer TScriptedAsker::BeepMessage(const QString &message, TDialogType, const TButtons &, TBeepType)
{
    asked.append({QStringLiteral("beep"), message, QString()});
    return next();
}

void TScriptedAsker::BeepShowMessage(const QString &message, TBeepType)
{
    asked.append({QStringLiteral("show"), message, QString()});
}

void TScriptedAsker::ShowInformation(const QString &message)
{
    asked.append({QStringLiteral("info"), message, QString()});
}

void TScriptedAsker::ShowError(const QString &message)
{
    asked.append({QStringLiteral("error"), message, QString()});
}

QStringList TScriptedAsker::messages() const
{
    QStringList out;
    for (const Question &q : asked)
        out << q.message;
    return out;
}

#pragma once

#include "foundation/Asker.h"

#include <QIODevice>
#include <QString>
#include <QStringList>

// The asker of unattended runs. Running a command is its own go-ahead, so the opening "Are you
// sure" questions get Yes; every question that guards data gets No, unless `yesToAllGroups`
// allows giving up the last copy of a group. So by default no run deletes or moves away every
// copy of a file, a changed file or (under the trash) a network file. Each refusal becomes a
// note saying what was kept and why; messages and errors go to `err` as they come.
class CliAsker : public TAsker
{
public:
    CliAsker(QIODevice &err, QString command, bool yesToAllGroups = false);

    // The row the next question is about (questions about a group name none themselves).
    void setCurrentRow(const QString &path) { m_row = path; }

    TAnswer AskWithAlwaysAnswer(const QString &message, const QString &caption, const QString &checkCaption,
                                TAnswer defaultAnswer, bool *flag, const TButtons &buttons,
                                TDialogType dialogType) override;
    TAnswer BeepMessage(const QString &message, TDialogType dialogType, const TButtons &buttons,
                        TBeepType beepType) override;
    void BeepShowMessage(const QString &message, TBeepType beepType) override;
    void ShowInformation(const QString &message) override;
    void ShowError(const QString &message) override;

    // One line per refusal, in the order the questions came.
    const QStringList &notes() const { return m_notes; }
    // Information and error messages shown, in order.
    const QStringList &messages() const { return m_messages; }

    // Questions the runs ask, as the runs word them.
    static bool isGroupQuestion(const QString &message);

private:
    void say(const QString &text);
    void note(const QString &text);

    QIODevice &m_err;
    QString m_command;
    bool m_yesToAllGroups;
    QString m_row;
    QStringList m_notes;
    QStringList m_messages;
};

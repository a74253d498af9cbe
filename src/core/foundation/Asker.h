#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Answers of the standard message dialog.
enum class TAnswer { None, Ok, Cancel, Abort, Retry, Ignore, Yes, No, All, NoToAll, YesToAll, Help, Close };

enum class TDialogType { Warning, Error, Information, Confirmation, Custom };

// System sounds played before a message.
enum class TBeepType { Default, Information, Warning, Error, Question };

using TButtons = QList<TAnswer>;

// Every question and message box of the core goes through this seam: the GUI shows real boxes,
// tests script the answers, the command line answers from its flags.
class TAsker
{
public:
    virtual ~TAsker() = default;

    // The question with an "Always answer" box. When `flag` is given and false the default answer
    // comes back without asking; otherwise `flag` ends up as the opposite of the box.
    virtual TAnswer AskWithAlwaysAnswer(const QString &message, const QString &caption,
                                        const QString &checkCaption, TAnswer defaultAnswer,
                                        bool *flag, const TButtons &buttons, TDialogType dialogType) = 0;
    virtual TAnswer BeepMessage(const QString &message, TDialogType dialogType, const TButtons &buttons,
                                TBeepType beepType) = 0;
    virtual void BeepShowMessage(const QString &message, TBeepType beepType) = 0;
    virtual void ShowInformation(const QString &message) = 0;
    virtual void ShowError(const QString &message) = 0;
};

// A scripted asker for tests and unattended runs: answers come from a queue (or the fallback when
// it is empty), every question is recorded.
class TScriptedAsker : public TAsker
{
public:
    struct Question
    {
        QString kind; // "ask", "beep", "show", "info", "error"
        QString message;
        QString caption;
    };

    QList<TAnswer> answers;          // next answers, front first
    QList<bool> alwaysTicks;         // next states of the "Always answer" box, front first
    TAnswer fallback = TAnswer::Yes; // when the queue is empty
    QList<Question> asked;

    TAnswer AskWithAlwaysAnswer(const QString &message, const QString &caption, const QString &checkCaption,
                                TAnswer defaultAnswer, bool *flag, const TButtons &buttons,
                                TDialogType dialogType) override;
    TAnswer BeepMessage(const QString &message, TDialogType dialogType, const TButtons &buttons,
                        TBeepType beepType) override;
    void BeepShowMessage(const QString &message, TBeepType beepType) override;
    void ShowInformation(const QString &message) override;
    void ShowError(const QString &message) override;

    QStringList messages() const;

private:
    TAnswer next();
};

/*
 * Puts the asker interface onto the modal dialog helpers: each override forwards its arguments
 * unchanged to the free function of the same name and returns that function's answer, so whatever
 * dialog script is engaged answers these calls too.
 */
#include "widgets/MessageBoxAsker.h"

#include "widgets/Dialogs.h"

TAnswer TMessageBoxAsker::AskWithAlwaysAnswer(const QString &message, const QString &caption,
                                              const QString &checkCaption, TAnswer defaultAnswer, bool *flag,
                                              const TButtons &buttons, TDialogType dialogType)
{
    // The global-scope qualifier is required: inside the member, an unqualified name finds the
    // member itself first, and the call would recurse forever.
    return ::AskWithAlwaysAnswer(message, caption, checkCaption, defaultAnswer, flag, buttons, dialogType);
}

TAnswer TMessageBoxAsker::BeepMessage(const QString &message, TDialogType dialogType, const TButtons &buttons,
                                      TBeepType beepType)
{
    return ::BeepMessage(message, dialogType, buttons, beepType);
}

void TMessageBoxAsker::BeepShowMessage(const QString &message, TBeepType beepType)
{
    ::BeepShowMessage(message, beepType);
}

void TMessageBoxAsker::ShowInformation(const QString &message)
{
    ::ShowInformation(message);
}

void TMessageBoxAsker::ShowError(const QString &message)
{
    ::ShowError(message);
}

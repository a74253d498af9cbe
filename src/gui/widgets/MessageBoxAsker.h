#pragma once

#include "foundation/Asker.h"

// The core's questions as real message boxes, through the dialog helpers (and so through their
// script in tests).
class TMessageBoxAsker : public TAsker
{
public:
    TAnswer AskWithAlwaysAnswer(const QString &message, const QString &caption, const QString &checkCaption,
                                TAnswer defaultAnswer, bool *flag, const TButtons &buttons,
                                TDialogType dialogType) override;
    TAnswer BeepMessage(const QString &message, TDialogType dialogType, const TButtons &buttons,
                        TBeepType beepType) override;
    void BeepShowMessage(const QString &message, TBeepType beepType) override;
    void ShowInformation(const QString &message) override;
    void ShowError(const QString &message) override;
};

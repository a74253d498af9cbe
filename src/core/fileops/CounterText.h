#pragma once

#include "foundation/Records.h"

#include <QString>

class TKCounter;

// The five value labels of the counter window.
struct TCounterTexts
{
    QString deletedInfLbl;
    QString movedInfLbl;
    QString totalInfLbl;
    QString deletedInfAllLbl;
    QString movedInfAllLbl;
};

// Session figures from `info`, lifetime figures from `lifetime` (zeros when there is none):
// "count [size]", and "files [size] in groups groups" for the result totals.
TCounterTexts CounterLabelTexts(const TInfo &info, const TKCounter *lifetime);

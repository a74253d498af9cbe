#pragma once

#include <QDateTime>
#include <QtGlobal>

// Session dates are day numbers counted from 1899-12-30 with the time of day as the fraction,
// in local time.
double NowDateTime();
double DateTimeFromQt(const QDateTime &local);
QDateTime QtFromDateTime(double days);
// Whole days of a day number (the date without its time of day).
double DateOf(double days);

// Packed DOS date-time (date word high, time word low, 2-second steps) <-> local QDateTime.
// Years before 1980 clamp to 1980-01-01 00:00:00, after 2107 to 2107-12-31 23:59:58.
quint32 DosDateTimeFromQt(const QDateTime &local);
QDateTime DosDateTimeToQt(quint32 packed);
// Day number of the date part of a packed DOS date-time.
double DosDateToDays(quint32 packed);

/*
 * Converts between QDateTime and two numeric forms: fractional day numbers counted from 1899-12-30
 * in local time, and packed 32-bit DOS date-times.
 */
#include "foundation/DateTime.h"

#include <cmath>

namespace {
const QDate kEpoch(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;
}

double NowDateTime()
{
    return DateTimeFromQt(QDateTime::currentDateTime());
}

double DateTimeFromQt(const QDateTime &local)
{
    // Converting to local time first means the input's time spec does not change the result.
    const QDateTime lt = local.toLocalTime();
    const qint64 days = kEpoch.daysTo(lt.date());
    const double frac = lt.time().msecsSinceStartOfDay() / kMsPerDay;
    // Before the epoch the day count is negative while the time of day stays a positive fraction.
    return days >= 0 ? days + frac : days - frac;
}

QDateTime QtFromDateTime(double days)
{
    const double whole = std::trunc(days);
    // The fraction is read as a magnitude, so -1.25 gives day -1 at 06:00, which mirrors
    // DateTimeFromQt.
    double frac = std::fabs(days - whole);
    qint64 ms = std::llround(frac * kMsPerDay);
    qint64 day = static_cast<qint64>(whole);
    // Rounding can yield a full day of milliseconds (2.9999999999 gives 86400000). That amount
    // rolls into the next day away from zero, which keeps the time valid.
    if (ms >= static_cast<qint64>(kMsPerDay)) {
        ms -= static_cast<qint64>(kMsPerDay);
        day += days >= 0 ? 1 : -1;
    }
    return QDateTime(kEpoch.addDays(day), QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

double DateOf(double days)
{
    return std::trunc(days);
}

quint32 DosDateTimeFromQt(const QDateTime &local)
{
    const QDateTime lt = local.toLocalTime();
    QDate d = lt.date();
    QTime t = lt.time();
    if (!d.isValid() || d.year() < 1980) {
        d = QDate(1980, 1, 1);
        t = QTime(0, 0, 0);
    } else if (d.year() > 2107) {
        d = QDate(2107, 12, 31);
        t = QTime(23, 59, 58);
    }
    // The date word holds the year offset from 1980 in 7 bits, the month in 4 and the day in 5.
    // The time word holds the hour in 5 bits, the minute in 6 and the seconds halved in 5, so an
    // odd second rounds down.
    const quint32 date = (quint32(d.year() - 1980) << 9) | (quint32(d.month()) << 5) | quint32(d.day());
    const quint32 time = (quint32(t.hour()) << 11) | (quint32(t.minute()) << 5) | quint32(t.second() / 2);
    return (date << 16) | time;
}

QDateTime DosDateTimeToQt(quint32 packed)
{
    const quint32 date = packed >> 16;
    const quint32 time = packed & 0xFFFFu;
    const QDate d(int(date >> 9) + 1980, int((date >> 5) & 0xF), int(date & 0x1F));
    const QTime t(int(time >> 11), int((time >> 5) & 0x3F), int((time & 0x1F) * 2));
    // A date field that cannot be a date, such as month 0 in a zeroed value, stays an invalid
    // QDate; only an invalid time is replaced by midnight.
    return QDateTime(d, t.isValid() ? t : QTime(0, 0));
}

double DosDateToDays(quint32 packed)
{
    const quint32 date = packed >> 16;
    const QDate d(int(date >> 9) + 1980, int((date >> 5) & 0xF), int(date & 0x1F));
    // An invalid date maps to 0, the epoch day itself.
    return d.isValid() ? double(kEpoch.daysTo(d)) : 0.0;
}

#pragma once

#include <QLocale>

// Sets the default locale for one test and restores the previous one afterwards, so that texts
// formatted in "the user's" locale are the same on every machine.
class LocaleGuard
{
public:
    explicit LocaleGuard(const QLocale &locale) : m_previous(QLocale()) { QLocale::setDefault(locale); }
    ~LocaleGuard() { QLocale::setDefault(m_previous); }
    LocaleGuard(const LocaleGuard &) = delete;
    LocaleGuard &operator=(const LocaleGuard &) = delete;

private:
    QLocale m_previous;
};

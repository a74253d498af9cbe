#pragma once

#include <QIODevice>
#include <QStringList>

// `mirrorcull-cli session SESSION.mcs [--format text|csv|json]`: prints the groups of a session
// file the way `search` prints a fresh result.
class SessionCommand
{
public:
    SessionCommand(QIODevice &out, QIODevice &err) : m_out(out), m_err(err) {}
    int run(const QStringList &args);

private:
    QIODevice &m_out;
    QIODevice &m_err;
};

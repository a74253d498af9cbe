#pragma once

#include <QIODevice>
#include <QStringList>

// `mirrorcull-cli mark SESSION.mcs RULE... [-o OUT.mcs]`: applies the marking rules in the order
// given and writes the session back (or to OUT), then prints the mark counter line.
class MarkCommand
{
public:
    MarkCommand(QIODevice &out, QIODevice &err) : m_out(out), m_err(err) {}
    int run(const QStringList &args);

private:
    QIODevice &m_out;
    QIODevice &m_err;
};

#pragma once

#include <QIODevice>
#include <QStringList>

// `mirrorcull-cli export SESSION.mcs --html OUT.htm [--search] [--result] [--log]`: writes the
// session's HTML document, with the parts chosen (all three when none is named).
class ExportCommand
{
public:
    ExportCommand(QIODevice &out, QIODevice &err) : m_out(out), m_err(err) {}
    int run(const QStringList &args);

private:
    QIODevice &m_out;
    QIODevice &m_err;
};

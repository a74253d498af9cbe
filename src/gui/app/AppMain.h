#pragma once

#include <QStringList>
#include <memory>

class TformName;

// The windows made at start-up, in their order. With "-shell" as the first argument after the
// program name they are made but not shown.
std::unique_ptr<TformName> createApplicationWindows(const QStringList &arguments);

// Program entry of the desktop program, kept in the library so tests link what ships.
int runMirrorcull(int argc, char **argv);

#pragma once

// Program entry of the desktop program, kept in the library so tests link what ships.
int runMirrorcull(int argc, char **argv);

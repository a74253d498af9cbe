/*
 * Entry point that passes the arguments to runCliMain and returns its exit status.
 */
#include "CliApp.h"

int main(int argc, char **argv)
{
    return runCliMain(argc, argv);
}

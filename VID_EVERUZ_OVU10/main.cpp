/*
 * Hands the command line to UpdaterMain and returns its exit code.
 */
#include "updater_main.h"

int main(int argc, char** argv)
{
    return updater::UpdaterMain(argc, argv);
}

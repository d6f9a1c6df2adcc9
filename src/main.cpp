/*
 * Hands the command line to RunOrvAnimator() and returns its result.
 */
#include "ui/application.h"

int main(int argc, char** argv)
{
    return RunOrvAnimator(argc, argv);
}

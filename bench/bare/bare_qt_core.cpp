// The start of a bare Qt core program: what any command-line Qt tool pays before
// its own work. The tool benchmarks stand beside it.
#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return 0;
}

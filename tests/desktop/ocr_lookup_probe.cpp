// Prints the passport reader the program would start, as seen from wherever this probe is copied
// to: the test lays out an installed tree around it.

#include "platform/native_channel.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::fputs(qPrintable(NativeChannel::ocrServicePath()), stdout);
    return 0;
}

#pragma once

#include "test_server.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

// main() for every Kelmor test: an empty data folder of its own (KELMOR_DATA_DIR), the local test
// server started, and the web engine told to send every host name to it.
#define KELMOR_TEST_MAIN(TestObject)                                                                   \
    int main(int argc, char **argv)                                                                    \
    {                                                                                                  \
        QTemporaryDir dataDir;                                                                         \
        qputenv("KELMOR_DATA_DIR", dataDir.path().toUtf8());                                           \
        QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);                                        \
        QApplication app(argc, argv);                                                                  \
        TestServer server;                                                                             \
        if (!server.start())                                                                           \
            qFatal("The test server could not start.");                                                \
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", server.chromiumFlags());                                 \
        TestObject test;                                                                               \
        QTEST_SET_MAIN_SOURCE_PATH                                                                     \
        return QTest::qExec(&test, argc, argv);                                                        \
    }

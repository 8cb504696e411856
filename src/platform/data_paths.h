#pragma once

#include <QString>

// The folder that holds everything Kelmor stores: KELMOR_DATA_DIR when set, else the platform's
// application data folder. It may not exist yet.
QString dataDir();

// Makes the data folder private to its owner before anything is written to it: files the program
// creates from now on are readable by their owner only (umask 077), the folder is created 0700,
// and an existing folder and everything in it that others could read are tightened (0700 for
// folders, 0600 for files), with one line on the debug console. Throws std::runtime_error when the
// folder cannot be created.
void makeDataDirPrivate(const QString &dir);

#pragma once

#include <QString>

// The folder that holds everything Kelmor stores: KELMOR_DATA_DIR when set, else the platform's
// application data folder. It may not exist yet.
QString dataDir();

#include "data_paths.h"

#include <QStandardPaths>

QString dataDir()
{
    const QString fromEnv = qEnvironmentVariable("KELMOR_DATA_DIR");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

/*
 * Reads a script resource on first request and answers later requests from a table keyed by path.
 * A failed open throws before anything is stored, so the next call tries again.
 */
#include "bundled_script.h"

#include <QFile>
#include <QHash>

#include <stdexcept>

QString bundledScript(const QString &resourcePath)
{
    static QHash<QString, QString> loaded;
    if (const auto it = loaded.constFind(resourcePath); it != loaded.constEnd())
        return *it;
    QFile file(resourcePath);
    if (!file.open(QIODevice::ReadOnly))
        throw std::logic_error(
            "The built-in script " + resourcePath.toStdString() + " is missing from the build.");
    const QString text = QString::fromUtf8(file.readAll());
    loaded.insert(resourcePath, text);
    return text;
}

#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <initializer_list>

// A JSON object of text members, as a filling script's input carries them.
inline QJsonObject object(std::initializer_list<QPair<QString, QString>> pairs)
{
    QJsonObject o;
    for (const auto &[k, v] : pairs)
        o.insert(k, v);
    return o;
}

// The texts of a JSON array.
inline QStringList strings(const QJsonArray &array)
{
    QStringList out;
    for (const QJsonValue &v : array)
        out << v.toString();
    return out;
}

#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

// Reading and writing the stored JSON form of a record (a passport profile, a trip): members
// checked one by one, each mismatch thrown as the record's own error naming the member, and the
// compact text written with the members in the record's order.
namespace JsonRecord {

// The record's error: "The <record> member "<member>" <what>."
template<class Error> [[noreturn]] void reject(const char *record, const QString &member, const QString &what)
{
    throw Error(
        QStringLiteral("The %1 member \"%2\" %3.").arg(QLatin1String(record), member, what).toStdString());
}

template<class Error> QString requiredText(const QJsonObject &json, const QString &member, const char *record)
{
    const QJsonValue value = json.value(member);
    if (value.isUndefined())
        reject<Error>(record, member, QStringLiteral("is missing"));
    if (!value.isString())
        reject<Error>(record, member, QStringLiteral("must be a string"));
    return value.toString();
}

// A missing member and null both read as absent.
template<class Error>
std::optional<QString> optionalText(const QJsonObject &json, const QString &member, const char *record)
{
    const QJsonValue value = json.value(member);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        reject<Error>(record, member, QStringLiteral("must be a string or null"));
    return value.toString();
}

// A list of texts; a missing member and null read as empty.
template<class Error> QStringList textList(const QJsonObject &json, const QString &member, const char *record)
{
    const QJsonValue value = json.value(member);
    if (value.isUndefined() || value.isNull())
        return {};
    if (!value.isArray())
        reject<Error>(record, member, QStringLiteral("must be a list of strings or null"));
    QStringList list;
    for (const QJsonValue &element : value.toArray()) {
        if (!element.isString())
            reject<Error>(record, member, QStringLiteral("must hold only strings"));
        list << element.toString();
    }
    return list;
}

inline QJsonValue nullable(const std::optional<QString> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

// json as compact JSON text with its members in the order given (a QJsonObject keeps its keys
// sorted, so its own encoding would not).
QByteArray compactInOrder(const QJsonObject &json, const QStringList &members);

} // namespace JsonRecord

#include "json_record.h"

#include <QJsonDocument>

namespace JsonRecord {

QByteArray compactInOrder(const QJsonObject &json, const QStringList &members)
{
    // QJsonDocument encodes only arrays and objects: each key and value is encoded as a
    // one-element array and taken out of its brackets.
    const auto encode = [](const QJsonValue &value) {
        const QByteArray text = QJsonDocument(QJsonArray {value}).toJson(QJsonDocument::Compact);
        return text.mid(1, text.size() - 2);
    };
    QByteArray text = "{";
    for (const QString &member : members) {
        if (text.size() > 1)
            text += ',';
        text += encode(member);
        text += ':';
        text += encode(json.value(member));
    }
    text += '}';
    return text;
}

} // namespace JsonRecord

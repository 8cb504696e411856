#include "js_literal.h"

#include <QJsonArray>
#include <QJsonDocument>

QString jsStringLiteral(const QString &text)
{
    // QJsonDocument writes only arrays and objects: strip the brackets of a one-element array.
    const QByteArray array = QJsonDocument(QJsonArray {text}).toJson(QJsonDocument::Compact);
    QString literal = QString::fromUtf8(array.mid(1, array.size() - 2));
    literal.replace(QChar(0x2028), QLatin1String("\\u2028")).replace(QChar(0x2029), QLatin1String("\\u2029"));
    return literal;
}

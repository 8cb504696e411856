#include "fill_script.h"

#include "platform/bundled_script.h"
#include "platform/js_literal.h"
#include "platform/web_view_controller.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString jsonStringArray(const QStringList &texts)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(texts)).toJson(QJsonDocument::Compact));
}

QString jsonObject(const FieldValues &values)
{
    QStringList members;
    for (const auto &[key, value] : values)
        members.append(jsStringLiteral(key) + QLatin1Char(':') + jsStringLiteral(value));
    return QLatin1Char('{') + members.join(QLatin1Char(',')) + QLatin1Char('}');
}

QString jsonObject(const FieldLists &lists)
{
    QStringList members;
    for (const auto &[key, texts] : lists)
        members.append(jsStringLiteral(key) + QLatin1Char(':') + jsonStringArray(texts));
    return QLatin1Char('{') + members.join(QLatin1Char(',')) + QLatin1Char('}');
}

// The text form of an answer member, as a script's String() would give it; none when missing.
std::optional<QString> textOf(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return std::nullopt;
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const double d = v.toDouble();
        if (d == double(qint64(d)))
            return QString::number(qint64(d));
        return QString::number(d, 'g', 17);
    }
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    }
    return std::nullopt;
}

FillFieldResult rowOf(const QJsonObject &entry)
{
    return FillFieldResult {
        textOf(entry.value(QLatin1String("key"))).value_or(QString()),
        entry.value(QLatin1String("ok")) == QJsonValue(true),
        textOf(entry.value(QLatin1String("note"))),
    };
}

} // namespace

QString FillScriptInput::toJson() const
{
    QString json = QLatin1String("{\"values\":") + jsonObject(values);
    json += QLatin1String(",\"selectors\":") + jsonObject(selectors);
    if (labels)
        json += QLatin1String(",\"labels\":") + jsonObject(*labels);
    if (debug)
        json += QLatin1String(",\"debug\":") + (*debug ? QLatin1String("true") : QLatin1String("false"));
    return json + QLatin1Char('}');
}

QString FillScript::build(const FillScriptInput &input, const QString &bodyResource,
    const QList<QPair<QString, QString>> &substitutions)
{
    const QString common = bundledScript(QStringLiteral(":/autofill/scripts/fill_common.js"));
    QString body = bundledScript(QStringLiteral(":/autofill/scripts/") + bodyResource);
    for (const auto &[name, value] : substitutions)
        body.replace(QLatin1String("{{") + name + QLatin1String("}}"), jsStringLiteral(value));
    // The shared routines sit inside the async function, so the whole text stays one expression.
    return QLatin1String("      (async () => {\n        const input = ") + input.toJson()
        + QLatin1String(";\n") + common + body;
}

QCoro::Task<QJsonValue> FillScript::run(WebViewController *webView, QString script)
{
    std::optional<AsyncCallResult> answer;
    try {
        answer = co_await webView->callAsyncJavaScript(QLatin1String("return ") + script + QLatin1Char(';'));
    } catch (const std::exception &) {
        // The asynchronous call could not be made at all: evaluate the expression instead.
    }
    if (!answer)
        co_return co_await webView->evaluateJavascript(script);
    co_return answer->value.value_or(QJsonValue());
}

QJsonArray FillScript::toList(const QJsonValue &answer, bool decodeText)
{
    if (answer.isArray())
        return answer.toArray();
    if (decodeText && answer.isString() && answer.toString().startsWith(QLatin1Char('['))) {
        QJsonParseError error {};
        const QJsonDocument doc = QJsonDocument::fromJson(answer.toString().toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !doc.isArray())
            throw FillAnswerError("The filling script answered with text that is not a JSON list ("
                + error.errorString().toStdString() + ").");
        return doc.array();
    }
    return {};
}

QList<FillFieldResult> FillScript::rowsByKey(const QJsonArray &list)
{
    QList<FillFieldResult> rows;
    QHash<QString, qsizetype> position;
    for (const QJsonValue &entry : list) {
        if (!entry.isObject())
            continue;
        const FillFieldResult row = rowOf(entry.toObject());
        if (row.key.isEmpty())
            continue;
        if (const auto it = position.constFind(row.key); it != position.constEnd()) {
            rows[*it] = row;
        } else {
            position.insert(row.key, rows.size());
            rows.append(row);
        }
    }
    return rows;
}

QList<FillFieldResult> FillScript::rowsInOrder(const QJsonArray &list)
{
    QList<FillFieldResult> rows;
    // An entry that is not an object reads as one whose members are all missing.
    for (const QJsonValue &entry : list)
        rows.append(rowOf(entry.toObject()));
    return rows;
}

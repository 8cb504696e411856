#include "fill_script.h"

#include "fill_run_control.h"
#include "platform/bundled_script.h"
#include "platform/js_literal.h"
#include "platform/subframe_script.h"
#include "platform/web_view_controller.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>
#include <QUuid>

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>

#include <chrono>
#include <exception>

namespace {

// How long a stopped run's page may take to answer the stop. The time that a dialog of the page
// stays open does not count: the page cannot answer before the traveller has.
constexpr std::chrono::milliseconds kStopAnswerWait {3000};

// The outcome of a task that may never end (a page that hangs never answers), handed over here
// so that whoever waits for it can stop waiting.
class PendingAnswer : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    bool isSettled() const { return m_settled; }
    // The value, or the task's exception thrown again.
    QJsonValue take() const
    {
        if (m_error)
            std::rethrow_exception(m_error);
        return m_value;
    }
    void settle(const QJsonValue &value, std::exception_ptr error = nullptr)
    {
        if (m_settled)
            return;
        m_settled = true;
        m_value = value;
        m_error = error;
        Q_EMIT settled();
    }

Q_SIGNALS:
    void settled();

private:
    bool m_settled = false;
    QJsonValue m_value;
    std::exception_ptr m_error;
};

// Something to wait on for whichever of several signals comes first.
class Wake : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
Q_SIGNALS:
    void woken();
};

// Awaits task and hands its outcome to pending, if pending is still there; started on its own.
QCoro::Task<> deliver(QCoro::Task<QJsonValue> task, QPointer<PendingAnswer> pending)
{
    QJsonValue value;
    std::exception_ptr error;
    try {
        value = co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    if (pending)
        pending->settle(value, error);
}

QString jsonStringArray(const QStringList &texts)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(texts)).toJson(QJsonDocument::Compact));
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
        textOf(entry.value(QLatin1String("label"))),
        entry.value(QLatin1String("mark")).isString()
            ? std::optional<QString>(entry.value(QLatin1String("mark")).toString())
            : std::nullopt,
    };
}

// A bundled script with each "{{name}}" replaced by its value as a string literal.
QString scriptWith(const QString &resource, const QList<QPair<QString, QString>> &substitutions)
{
    QString text = bundledScript(QStringLiteral(":/autofill/scripts/") + resource);
    for (const auto &[name, value] : substitutions)
        text.replace(QLatin1String("{{") + name + QLatin1String("}}"), jsStringLiteral(value));
    return text;
}

// Answers how the run with this token stands, and forgets it once it has ended.
QString pollScript(const QString &token)
{
    return scriptWith(QStringLiteral("fill_poll.js"), {{QStringLiteral("token"), token}});
}

QString stopReasonName(FillStop reason)
{
    switch (reason) {
    case FillStop::cancelled:
        return QStringLiteral("cancelled");
    case FillStop::timeLimit:
        return QStringLiteral("time limit");
    case FillStop::pageDialog:
        return QStringLiteral("page dialog");
    case FillStop::implausible:
    case FillStop::none:
        break;
    }
    return QStringLiteral("stopped");
}

// Tells the run with this token to stop at its next pause and answers what it filled until then
// (the script's own answer when it ended first); nothing when the page does not answer in time.
QCoro::Task<QJsonValue> stopInPage(WebViewController *webView, QString token, FillStop reason)
{
    const std::weak_ptr<const void> alive = webView->lifetime();
    const QString stop = scriptWith(QStringLiteral("fill_stop.js"),
        {{QStringLiteral("token"), token}, {QStringLiteral("reason"), stopReasonName(reason)}});
    // The page may never answer: the answer is awaited on its own.
    const QPointer<PendingAnswer> pending = new PendingAnswer;
    deliver(webView->evaluateJavascript(stop), pending);

    Wake wake;
    QTimer patience;
    patience.setSingleShot(true);
    QObject::connect(&patience, &QTimer::timeout, &wake, &Wake::woken);
    QObject::connect(pending, &PendingAnswer::settled, &wake, &Wake::woken);
    while (!pending->isSettled()) {
        patience.start(kStopAnswerWait);
        co_await qCoro(&wake, &Wake::woken);
        if (pending->isSettled() || alive.expired() || !webView->pageDialogOpen())
            break;
    }
    if (!pending->isSettled()) {
        // Freed when it comes, if ever.
        QObject::connect(pending, &PendingAnswer::settled, pending, &QObject::deleteLater);
        co_return QJsonValue();
    }
    pending->deleteLater();
    QJsonObject answer;
    try {
        answer = pending->take().toObject();
    } catch (const std::exception &) {
        co_return QJsonValue();
    }
    const QString state = answer.value(QLatin1String("state")).toString();
    if (state == u"stopped" || (state == u"done" && !answer.contains(QLatin1String("error"))))
        co_return answer.value(QLatin1String("value"));
    co_return QJsonValue();
}

// Asks the page how the run with this token stands until it has ended; one question a tenth of
// a second, which costs the page nothing.
QCoro::Task<QJsonValue> awaitTracked(WebViewController *webView, QString token)
{
    const std::weak_ptr<const void> alive = webView->lifetime();
    const QString poll = pollScript(token);
    for (;;) {
        if (alive.expired())
            throw FillScriptError(
                QCoreApplication::translate("FillScript", "The page was closed before the fill finished.")
                    .toStdString());
        const QJsonObject run = (co_await webView->evaluateJavascript(poll)).toObject();
        const QString state = run.value(QLatin1String("state")).toString();
        if (state == u"done") {
            if (run.contains(QLatin1String("error")))
                throw FillScriptError(
                    QCoreApplication::translate("FillScript", "The filling script stopped: %1.")
                        .arg(run.value(QLatin1String("error")).toString())
                        .toStdString());
            co_return run.value(QLatin1String("value"));
        }
        if (state != u"running")
            throw FillScriptError(
                QCoreApplication::translate("FillScript", "The page was left before the fill finished.")
                    .toStdString());
        co_await QCoro::sleepFor(std::chrono::milliseconds(100));
    }
}

} // namespace

namespace {

QString controlName(FieldRow::Control control)
{
    switch (control) {
    case FieldRow::Control::list:
        return QStringLiteral("list");
    case FieldRow::Control::radios:
        return QStringLiteral("radios");
    case FieldRow::Control::text:
        break;
    }
    return QStringLiteral("text");
}

QString jsonChoice(const FieldChoice &choice)
{
    return QLatin1String("{\"codes\":") + jsonStringArray(choice.codes) + QLatin1String(",\"texts\":")
        + jsonStringArray(choice.texts) + QLatin1String(",\"queries\":") + jsonStringArray(choice.queries)
        + QLatin1Char('}');
}

QString jsonRow(const FieldRow &row)
{
    QStringList members {
        QLatin1String("\"key\":") + jsStringLiteral(row.key),
        QLatin1String("\"value\":") + jsStringLiteral(row.value),
        QLatin1String("\"control\":\"") + controlName(row.control) + QLatin1Char('"'),
        QLatin1String("\"part\":")
            + (row.part == FieldRow::Part::trip ? QLatin1String("\"trip\"") : QLatin1String("\"traveller\"")),
        QLatin1String("\"required\":") + (row.required ? QLatin1String("true") : QLatin1String("false")),
    };
    const auto texts = [&](const char *name, const QStringList &list) {
        if (!list.isEmpty())
            members.append(
                QLatin1Char('"') + QLatin1String(name) + QLatin1String("\":") + jsonStringArray(list));
    };
    const auto text = [&](const char *name, const QString &value) {
        if (!value.isEmpty())
            members.append(
                QLatin1Char('"') + QLatin1String(name) + QLatin1String("\":") + jsStringLiteral(value));
    };
    texts("selectors", row.selectors);
    texts("labels", row.labels);
    if (row.choice)
        members.append(QLatin1String("\"choice\":") + jsonChoice(*row.choice));
    text("container", row.container);
    texts("ownLabels", row.ownLabels);
    texts("exactNearLabels", row.exactNearLabels);
    texts("nearLabels", row.nearLabels);
    texts("notNearLabels", row.notNearLabels);
    texts("words", row.words);
    text("dependsOn", row.dependsOn);
    text("logAs", row.logAs);
    return QLatin1Char('{') + members.join(QLatin1Char(',')) + QLatin1Char('}');
}

} // namespace

QString FillScriptInput::toJson() const
{
    QStringList written;
    for (const FieldRow &row : rows)
        written.append(jsonRow(row));
    QString json = QLatin1String("{\"rows\":[") + written.join(QLatin1Char(',')) + QLatin1Char(']');
    if (debug)
        json += QLatin1String(",\"debug\":") + (*debug ? QLatin1String("true") : QLatin1String("false"));
    if (group) {
        json += QLatin1String(",\"group\":{\"index\":") + QString::number(group->index)
            + QLatin1String(",\"cardSelectors\":") + jsonStringArray(group->cardSelectors)
            + QLatin1String(",\"addTexts\":") + jsonStringArray(group->addTexts) + QLatin1Char('}');
    }
    return json + QLatin1Char('}');
}

QString FillScript::build(const FillScriptInput &input, const QString &bodyResource,
    const QList<QPair<QString, QString>> &substitutions)
{
    return build(input.toJson(), bodyResource, substitutions);
}

QString FillScript::build(const QString &inputJson, const QString &bodyResource,
    const QList<QPair<QString, QString>> &substitutions)
{
    const QString common = bundledScript(QStringLiteral(":/autofill/scripts/fill_common.js"));
    const QString body = scriptWith(bodyResource, substitutions);
    // The shared routines sit inside the async function, so the whole text stays one expression.
    return QLatin1String("      (async () => {\n        const input = ") + inputJson + QLatin1String(";\n")
        + common + body;
}

namespace {

// Runs the tracked script to its end (see FillScript::run).
QCoro::Task<QJsonValue> runToEnd(WebViewController *webView, QString tracked, QString token)
{
    const std::weak_ptr<const void> alive = webView->lifetime();

    std::optional<AsyncCallResult> answer;
    try {
        answer = co_await webView->callAsyncJavaScript(QLatin1String("return ") + tracked + QLatin1Char(';'));
    } catch (const std::exception &) {
        // The asynchronous call could not be made at all: start the script by evaluation below.
    }
    if (alive.expired())
        throw FillScriptError(
            QCoreApplication::translate("FillScript", "The page was closed before the fill finished.")
                .toStdString());
    if (answer && answer->error)
        throw FillScriptError(QCoreApplication::translate("FillScript", "The filling script stopped: %1.")
                                  .arg(*answer->error)
                                  .toStdString());

    if (answer && answer->value) {
        // Only the page's note of the run is left to clear; it goes with its document anyway.
        try {
            co_await webView->evaluateJavascript(pollScript(token));
        } catch (const std::exception &) {
        }
        co_return *answer->value;
    }
    // The evaluation answers at once, with the script still running.
    if (!answer)
        co_await webView->evaluateJavascript(tracked);
    // Also when the call answered nothing: the engine gives up on a call when a navigation starts,
    // which may leave the document, and the script in it, in place.
    co_return co_await awaitTracked(webView, token);
}

} // namespace

QCoro::Task<QJsonValue> FillScript::run(WebViewController *webView, QString script, FillRunControl *control)
{
    // The script notes its end in the page under this token, so that its end can be asked for
    // when its promise cannot be waited for, and so that it can be told to stop.
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString tracked = scriptWith(QStringLiteral("fill_tracker.js"), {{QStringLiteral("token"), token}});
    tracked.replace(QLatin1String("__FILL_SCRIPT__"), script);
    if (!control)
        co_return co_await runToEnd(webView, tracked, token);
    if (control->isStopped())
        co_return QJsonValue();

    // The script's answer may never come (the page hangs, or holds a dialog open): it is awaited on
    // its own, and a stop of the run ends the wait for it.
    const QPointer<PendingAnswer> pending = new PendingAnswer(control);
    deliver(runToEnd(webView, tracked, token), pending);
    Wake wake;
    QObject::connect(pending, &PendingAnswer::settled, &wake, &Wake::woken);
    QObject::connect(control, &FillRunControl::stopRequested, &wake, &Wake::woken);
    if (!pending->isSettled() && !control->isStopped())
        co_await qCoro(&wake, &Wake::woken);
    if (pending && pending->isSettled()) {
        const QJsonValue value = pending->take();
        pending->deleteLater();
        co_return value;
    }
    if (webView->lifetime().expired())
        throw FillScriptError(
            QCoreApplication::translate("FillScript", "The page was closed before the fill finished.")
                .toStdString());
    co_return co_await stopInPage(webView, token, control->stopReason());
}

QJsonArray FillScript::toList(const QJsonValue &answer, bool decodeText)
{
    if (answer.isArray())
        return answer.toArray();
    if (answer.isObject() && answer.toObject().value(QLatin1String("rows")).isArray())
        return answer.toObject().value(QLatin1String("rows")).toArray();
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

QStringList FillScript::requiredLeftOf(const QJsonValue &answer)
{
    QStringList labels;
    for (const QJsonValue &label : answer.toObject().value(QLatin1String("requiredLeft")).toArray()) {
        if (label.isString())
            labels.append(label.toString());
    }
    return labels;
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

QString FillScript::frameKey()
{
    static const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces)
        + QUuid::createUuid().toString(QUuid::WithoutBraces);
    return key;
}

void FillScript::installFrameRunner()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // The generic fill's own body, with no key of its own: a frame hands nothing further on.
    const QString body = bundledScript(QStringLiteral(":/autofill/scripts/fill_common.js"))
        + scriptWith(QStringLiteral("generic_fill.js"), {{QStringLiteral("frameKey"), QString()}});
    QString runner = scriptWith(QStringLiteral("frame_fill.js"), {{QStringLiteral("key"), frameKey()}});
    runner.replace(QLatin1String("__FILL_BODY__"), body);
    addSubframeScript(QStringLiteral("kelmor-frame-fill"), runner);
}

QList<FillFieldResult> FillScript::rowsInOrder(const QJsonArray &list)
{
    QList<FillFieldResult> rows;
    // An entry that is not an object reads as one whose members are all missing.
    for (const QJsonValue &entry : list)
        rows.append(rowOf(entry.toObject()));
    return rows;
}

#include "fill_script.moc"

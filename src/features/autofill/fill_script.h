#pragma once

#include "autofill_models.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>
#include <stdexcept>

class WebViewController;

// The input object of a filling script. Written by hand rather than through QJsonObject, which
// sorts its keys: the scripts visit "values" in the mapping's order.
struct FillScriptInput
{
    FieldValues values;
    FieldLists selectors;
    std::optional<FieldLists> labels; // TDAC only
    std::optional<bool> debug; // TDAC only

    // Compact JSON, non-ASCII characters as they are, keys in the order above.
    QString toJson() const;
};

// An answer of a filling script that cannot be read (for example text beginning with "[" that
// is not valid JSON).
class FillAnswerError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Building, running and reading the filling scripts shared by both engine variants.
namespace FillScript {

// The whole script: the envelope around the input object, the shared routines, then the site's
// body (a resource under :/autofill/scripts/). Each "{{name}}" in the body is replaced by the
// JSON text of its value in substitutions.
QString build(const FillScriptInput &input, const QString &bodyResource,
    const QList<QPair<QString, QString>> &substitutions = {});

// Runs the script as an asynchronous function body; only when that call itself fails, evaluates it
// as a plain expression. An error of that second attempt is passed on.
QCoro::Task<QJsonValue> run(WebViewController *webView, QString script);

// The answer as a list. A list passes; with decodeText, text beginning with "[" is decoded as JSON
// (FillAnswerError when that fails); anything else is an empty list.
QJsonArray toList(const QJsonValue &answer, bool decodeText);

// TDAC rows: objects with a key only, later entries replacing earlier ones of the same key in place.
QList<FillFieldResult> rowsByKey(const QJsonArray &list);

// TM30 and EVUS rows: one per entry, in order.
QList<FillFieldResult> rowsInOrder(const QJsonArray &list);

} // namespace FillScript

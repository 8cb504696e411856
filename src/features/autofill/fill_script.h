#pragma once

#include "autofill_models.h"
#include "field_row.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>
#include <stdexcept>

class FillRunControl;
class WebViewController;

// The input object of a site's filling script: the site's rows in fill order and, for TDAC, the
// debug flag and the traveller card of a group to fill. Written by hand rather than through
// QJsonObject, which sorts its keys.
struct FillScriptInput
{
    FieldRows rows;
    std::optional<bool> debug; // TDAC only
    std::optional<GroupCard> group = std::nullopt;

    // Compact JSON, non-ASCII characters as they are, members in a fixed order; a row's empty
    // members are left out.
    QString toJson() const;
};

// An answer of a filling script that cannot be read (for example text beginning with "[" that
// is not valid JSON).
class FillAnswerError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A filling script that did not finish: it threw, its promise was rejected, or its document went
// away first. what() says which, as a sentence.
class FillScriptError : public std::runtime_error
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
// The same around an input object already written as compact JSON, for a script whose input
// is not the site shape above.
QString build(const QString &inputJson, const QString &bodyResource,
    const QList<QPair<QString, QString>> &substitutions = {});

// Runs the script as an asynchronous function body and answers its value once it has finished;
// only when that call itself fails, starts it by plain evaluation and waits for its end by asking
// the page. Either way the task ends only when the script has ended or its document is gone:
// FillScriptError when it threw or its document went away; an error of the evaluation is passed on.
// With a control, the run also ends when the control is stopped: the script is told to stop at its
// next pause, and the answer is an object whose "rows" are the fields it had filled until then
// (none when the page does not answer in time).
QCoro::Task<QJsonValue> run(WebViewController *webView, QString script, FillRunControl *control = nullptr);

// The rows of an answer: the answer itself when it is a list, its "rows" when it is an object
// {"rows": [...], "requiredLeft": [...]}; with decodeText, text beginning with "[" is decoded as
// JSON (FillAnswerError when that fails); anything else is an empty list.
QJsonArray toList(const QJsonValue &answer, bool decodeText);

// The labels in an answer object's "requiredLeft"; empty for any other answer.
QStringList requiredLeftOf(const QJsonValue &answer);

// TDAC rows: objects with a key only, later entries replacing earlier ones of the same key in place.
QList<FillFieldResult> rowsByKey(const QJsonArray &list);

// TM30 and EVUS rows: one per entry, in order.
QList<FillFieldResult> rowsInOrder(const QJsonArray &list);

// The key of this session that opens a conversation between the passport fill of a top frame and
// its side in frames of other origins: random, made once, known only to our scripts.
QString frameKey();

// Puts the passport fill's side into every subframe of the web view (once per process).
void installFrameRunner();

} // namespace FillScript

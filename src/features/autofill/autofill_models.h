#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

// The kinds of page that PageDetector tells apart.
enum class SupportedSite { tdac, tm30, evus, genericVisa, unknown };

// The identifier of a site as text ("tdac", "genericVisa", ...).
QString supportedSiteName(SupportedSite site);

// A value key as words, for a field the page gave no label: "countryCode" gives "Country code", in
// the interface's language.
QString humanFieldName(const QString &key);
// The same words in English, whatever the interface's language.
QString englishFieldName(const QString &key);

// A site's values: value key to text, in the order the mapping defines.
using FieldValues = QList<QPair<QString, QString>>;

// Value key to a list of texts (CSS selectors, label texts), in a fixed order.
using FieldLists = QList<QPair<QString, QStringList>>;

// Which option of a list stands for a value. The script takes the first option whose code is one
// of codes (in their order), else whose text is one of texts, else the one option that matches
// texts best; queries are what it types, in turn, into a list that filters as one types.
struct FieldChoice
{
    QStringList codes;
    QStringList texts;
    QStringList queries;

    bool operator==(const FieldChoice &) const = default;
};

// Value key to its choice, for the keys whose fields are lists.
using FieldChoices = QList<QPair<QString, FieldChoice>>;

// The outcome of one field, or one line of the filling script's debug log
// (key "_debug:" followed by a running number). ok: the field held the value when the run ended.
struct FillFieldResult
{
    QString key;
    bool ok = false;
    std::optional<QString> note;
    // The field's name as the page labels it; none when the field was not found.
    std::optional<QString> label = std::nullopt;
    // How the run's script finds a field it could not fill again in the page (for the summary
    // bar); none when the field is not there for the person to fill.
    std::optional<QString> mark = std::nullopt;

    bool operator==(const FillFieldResult &) const = default;
};

// A field the traveller still has to fill, as the summary names it. mark: the mark of its row (see
// FillFieldResult); none for a required field left, which the run's script knows by this name.
// inPage: the run left the field in the page for the traveller to go to (false for a field it
// never found, or one the page hides).
struct NeedsYouField
{
    QString name;
    std::optional<QString> mark;
    bool inPage = true;

    bool operator==(const NeedsYouField &) const = default;
};

// Why a run ended before its end: the traveller cancelled it, it reached its time limit, the page
// raised a dialog of its own, or the form asks for far more passport details than a traveller's
// form does (then nothing is filled).
enum class FillStop { none, cancelled, timeLimit, pageDialog, implausible };

// The outcome of one autofill run. Debug lines never count as filled or failed.
struct FillRunResult
{
    QString site;
    QList<FillFieldResult> results;
    // The labels of the fields that the page requires and that were still empty or invalid when
    // the run ended, in page order.
    QStringList requiredLeft = {};
    // Rows of a stopped run are the fields filled until it stopped.
    FillStop stop = FillStop::none;
    // The fields that name a passport detail, when the form was refused for having too many.
    int passportFields = 0;
    // On a page that takes several travellers on one submission: the travellers' cards it shows,
    // the one this run filled (from 0; none when it filled none), and whether it offers to add one.
    struct Group
    {
        int cards = 0;
        std::optional<int> filledCard;
        bool canAdd = false;
        bool operator==(const Group &) const = default;
    };
    std::optional<Group> group = std::nullopt;

    QList<FillFieldResult> dataResults() const;
    QList<FillFieldResult> debugResults() const;
    int successCount() const;
    int failCount() const;
    // What the user still has to do: the fields of failed rows (by label, else by key) and the
    // required fields left, each named once, in that order.
    QStringList needsYou() const;
    // The same, each with the way the summary bar takes the traveller to it.
    QList<NeedsYouField> needsYouFields() const;
};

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

// A site's values: value key to text, in the order the mapping defines.
using FieldValues = QList<QPair<QString, QString>>;

// Value key to a list of texts (CSS selectors, label texts), in a fixed order.
using FieldLists = QList<QPair<QString, QStringList>>;

// The outcome of one field, or one line of the filling script's debug log
// (key "_debug:" followed by a running number).
struct FillFieldResult
{
    QString key;
    bool ok = false;
    std::optional<QString> note;

    bool operator==(const FillFieldResult &) const = default;
};

// The outcome of one autofill run. Debug lines never count as filled or failed.
struct FillRunResult
{
    QString site;
    QList<FillFieldResult> results;

    QList<FillFieldResult> dataResults() const;
    QList<FillFieldResult> debugResults() const;
    int successCount() const;
    int failCount() const;
};

/*
 * Sorts the rows of a filling run into data and debug rows, counts them and names the fields the
 * user still has to fill in. Each answer is worked out anew from the stored rows, and a single key
 * test splits them, so successes and failures add up to the number of data rows.
 */
#include "autofill_models.h"

namespace {
bool isDebugKey(const QString &key)
{
    return key.startsWith(QLatin1String("_debug"));
}
} // namespace

QString supportedSiteName(SupportedSite site)
{
    // There is no default case, so compilers can warn when a new site lacks a name.
    switch (site) {
    case SupportedSite::tdac:
        return QStringLiteral("tdac");
    case SupportedSite::tm30:
        return QStringLiteral("tm30");
    case SupportedSite::evus:
        return QStringLiteral("evus");
    case SupportedSite::genericVisa:
        return QStringLiteral("genericVisa");
    case SupportedSite::unknown:
        break;
    }
    return QStringLiteral("unknown");
}

QList<FillFieldResult> FillRunResult::dataResults() const
{
    QList<FillFieldResult> rows;
    for (const FillFieldResult &r : results) {
        if (!isDebugKey(r.key))
            rows.append(r);
    }
    return rows;
}

QList<FillFieldResult> FillRunResult::debugResults() const
{
    QList<FillFieldResult> rows;
    for (const FillFieldResult &r : results) {
        if (isDebugKey(r.key))
            rows.append(r);
    }
    return rows;
}

int FillRunResult::successCount() const
{
    int n = 0;
    // A bool adds 0 or 1, so only data rows that went well count.
    for (const FillFieldResult &r : results)
        n += !isDebugKey(r.key) && r.ok;
    return n;
}

QStringList FillRunResult::needsYou() const
{
    // Failed fields come first, then required ones left open. Names are trimmed, blanks dropped
    // and repeats ignored without regard to case, the first spelling winning: "Country code"
    // followed by " country Code " gives one entry.
    QStringList names;
    const auto add = [&names](const QString &name) {
        const QString trimmed = name.trimmed();
        if (!trimmed.isEmpty() && !names.contains(trimmed, Qt::CaseInsensitive))
            names.append(trimmed);
    };
    for (const FillFieldResult &r : results) {
        // A row without a label is named after its key.
        if (!isDebugKey(r.key) && !r.ok)
            add(r.label.value_or(humanFieldName(r.key)));
    }
    for (const QString &label : requiredLeft)
        add(label);
    return names;
}

QString humanFieldName(const QString &key)
{
    // "countryCode" -> "Country code"
    QString out;
    for (const QChar c : key) {
        // A capital starts a new word, except at the very beginning, where no space is wanted:
        // "passportNo" becomes "Passport no".
        if (c.isUpper() && !out.isEmpty()) {
            out += QLatin1Char(' ');
            out += c.toLower();
        } else {
            out += out.isEmpty() ? c.toUpper() : c;
        }
    }
    return out;
}

int FillRunResult::failCount() const
{
    int n = 0;
    // Debug rows are left out even when they are not ok, so they never show up as failures.
    for (const FillFieldResult &r : results)
        n += !isDebugKey(r.key) && !r.ok;
    return n;
}

/*
 * Sorts the rows of a finished run into data and debug lines, counts them, and works out what the
 * traveller still has to do. Everything is computed from the result's fields at each call, and
 * nothing is cached or changed. The test for a debug key is shared by the lists, the counts and
 * the to-do list, so they agree on which rows count. Rows without a label get their name from the
 * key, through humanFieldName.
 */
#include "autofill_models.h"

#include <QCoreApplication>

namespace {
// A prefix test, as each debug line has its own number after the prefix.
bool isDebugKey(const QString &key)
{
    return key.startsWith(QLatin1String("_debug"));
}
} // namespace

QString supportedSiteName(SupportedSite site)
{
    switch (site) {
    case SupportedSite::tdac:
        return QStringLiteral("tdac");
    case SupportedSite::tm30:
        return QStringLiteral("tm30");
    case SupportedSite::evus:
        return QStringLiteral("evus");
    case SupportedSite::genericVisa:
        return QStringLiteral("genericVisa");
    // Shares the return below the switch, which also gives a value outside the enum a name.
    case SupportedSite::unknown:
        break;
    }
    return QStringLiteral("unknown");
}

// Together with debugResults this splits results in two, each part in the run's order; no row is
// in both or in neither.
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

// Adds the condition as 0 or 1. This and failCount add up to the size of dataResults.
int FillRunResult::successCount() const
{
    int n = 0;
    for (const FillFieldResult &r : results)
        n += !isDebugKey(r.key) && r.ok;
    return n;
}

QStringList FillRunResult::needsYou() const
{
    QStringList names;
    for (const NeedsYouField &field : needsYouFields())
        names.append(field.name);
    return names;
}

// Failed rows go in before the required fields, and the first entry of a name keeps its spelling
// and its mark. In English, a failed "passportNo" without label or mark is added as "Passport no",
// not in the page; a required "Passport No" then adds no second entry but turns inPage to true.
QList<NeedsYouField> FillRunResult::needsYouFields() const
{
    QList<NeedsYouField> fields;
    const auto add = [&fields](const QString &name, const std::optional<QString> &mark, bool inPage) {
        // Trimmed before comparing, so stray spaces in a page's label don't make a second entry; a
        // blank name is dropped.
        const QString trimmed = name.trimmed();
        if (trimmed.isEmpty())
            return;
        // A linear search keeps the list in order of first appearance, which a set would lose.
        for (NeedsYouField &field : fields) {
            if (field.name.compare(trimmed, Qt::CaseInsensitive) == 0) {
                // A field the run could not find is in the page after all: it is found by its name.
                field.inPage = field.inPage || inPage;
                return;
            }
        }
        fields.append(NeedsYouField {trimmed, mark, inPage});
    };
    for (const FillFieldResult &r : results) {
        if (!isDebugKey(r.key) && !r.ok)
            add(r.label.value_or(humanFieldName(r.key)), r.mark, r.mark.has_value());
    }
    // These come from the page itself, so they count as in the page, and having no row they have
    // no mark.
    for (const QString &label : requiredLeft)
        add(label, std::nullopt, true);
    return fields;
}

namespace {

// The names that humanFieldName makes of the keys of the site tables, the generic fill and trips,
// listed for the translators; any other key is named in English.
[[maybe_unused]] const char *const kFieldNames[] = {
    QT_TRANSLATE_NOOP("FieldNames", "Accommodation name"),
    QT_TRANSLATE_NOOP("FieldNames", "Accommodation type"),
    QT_TRANSLATE_NOOP("FieldNames", "Address"),
    QT_TRANSLATE_NOOP("FieldNames", "Arrival date"),
    QT_TRANSLATE_NOOP("FieldNames", "Birth day"),
    QT_TRANSLATE_NOOP("FieldNames", "Birth month"),
    QT_TRANSLATE_NOOP("FieldNames", "Birth year"),
    QT_TRANSLATE_NOOP("FieldNames", "Boarding country"),
    QT_TRANSLATE_NOOP("FieldNames", "Boarding port"),
    QT_TRANSLATE_NOOP("FieldNames", "City"),
    QT_TRANSLATE_NOOP("FieldNames", "Country code"),
    QT_TRANSLATE_NOOP("FieldNames", "Date of birth"),
    QT_TRANSLATE_NOOP("FieldNames", "Departure date"),
    QT_TRANSLATE_NOOP("FieldNames", "Destination country"),
    QT_TRANSLATE_NOOP("FieldNames", "District"),
    QT_TRANSLATE_NOOP("FieldNames", "Dob day"),
    QT_TRANSLATE_NOOP("FieldNames", "Dob month"),
    QT_TRANSLATE_NOOP("FieldNames", "Dob year"),
    QT_TRANSLATE_NOOP("FieldNames", "Email"),
    QT_TRANSLATE_NOOP("FieldNames", "Expiry date"),
    QT_TRANSLATE_NOOP("FieldNames", "Family name"),
    QT_TRANSLATE_NOOP("FieldNames", "First name"),
    QT_TRANSLATE_NOOP("FieldNames", "Full name"),
    QT_TRANSLATE_NOOP("FieldNames", "Full name given first"),
    QT_TRANSLATE_NOOP("FieldNames", "Gender"),
    QT_TRANSLATE_NOOP("FieldNames", "Given name"),
    QT_TRANSLATE_NOOP("FieldNames", "Given names"),
    QT_TRANSLATE_NOOP("FieldNames", "Has visa"),
    QT_TRANSLATE_NOOP("FieldNames", "Issue date"),
    QT_TRANSLATE_NOOP("FieldNames", "Issuing country"),
    QT_TRANSLATE_NOOP("FieldNames", "Last name"),
    QT_TRANSLATE_NOOP("FieldNames", "Middle name"),
    QT_TRANSLATE_NOOP("FieldNames", "Nationality"),
    QT_TRANSLATE_NOOP("FieldNames", "Passport no"),
    QT_TRANSLATE_NOOP("FieldNames", "Passport number"),
    QT_TRANSLATE_NOOP("FieldNames", "Phone"),
    QT_TRANSLATE_NOOP("FieldNames", "Phone country code"),
    QT_TRANSLATE_NOOP("FieldNames", "Phone no"),
    QT_TRANSLATE_NOOP("FieldNames", "Phone number"),
    QT_TRANSLATE_NOOP("FieldNames", "Place of birth"),
    QT_TRANSLATE_NOOP("FieldNames", "Place of issue"),
    QT_TRANSLATE_NOOP("FieldNames", "Postcode"),
    QT_TRANSLATE_NOOP("FieldNames", "Province"),
    QT_TRANSLATE_NOOP("FieldNames", "Purpose"),
    QT_TRANSLATE_NOOP("FieldNames", "Residence country"),
    QT_TRANSLATE_NOOP("FieldNames", "Sex"),
    QT_TRANSLATE_NOOP("FieldNames", "Sub district"),
    QT_TRANSLATE_NOOP("FieldNames", "Surname"),
    QT_TRANSLATE_NOOP("FieldNames", "Transport no"),
    QT_TRANSLATE_NOOP("FieldNames", "Travel mode"),
};

} // namespace

// The English words are both the lookup key and the fallback, since translate returns its source
// text when it finds no translation. They must match the entry in kFieldNames letter for letter,
// so a change to englishFieldName or a new key needs that list changed too.
QString humanFieldName(const QString &key)
{
    return QCoreApplication::translate("FieldNames", englishFieldName(key).toUtf8().constData());
}

QString englishFieldName(const QString &key)
{

    // "countryCode" -> "Country code"
    QString out;
    for (const QChar c : key) {
        // Each capital after the first character starts a new word: "phoneNo" gives "Phone no",
        // while "visaID" would give "Visa i d". Digits and other characters are copied as they
        // are.
        if (c.isUpper() && !out.isEmpty()) {
            out += QLatin1Char(' ');
            out += c.toLower();
        } else {
            // Only the first character is raised, so a key that already starts with a capital gets
            // no leading space. An empty key gives an empty name, which needsYouFields leaves out.
            out += out.isEmpty() ? c.toUpper() : c;
        }
    }
    return out;
}

// Counts failed data rows only; a required field left empty without a row of its own shows up in
// needsYouFields but not here.
int FillRunResult::failCount() const
{
    int n = 0;
    for (const FillFieldResult &r : results)
        n += !isDebugKey(r.key) && !r.ok;
    return n;
}

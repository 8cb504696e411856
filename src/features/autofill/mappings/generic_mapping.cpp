/*
 * Gathers what the generic filling script needs to know of a traveller and writes it as one JSON
 * text. values() gives plain text by concept key, choices() gives the spellings a list may use for
 * some of the same keys, and countries() gives the typed forms of the two country fields. input()
 * calls all three and adds the classifier's words and the debug flag. The phone is split in
 * phone() alone, which both values() and choices() use, so the calling code is the same in each.
 */
#include "generic_mapping.h"

#include "choices.h"
#include "features/autofill/countries.h"
#include "features/autofill/generic_fill_words.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Drops blanks, dashes, brackets and the "+", keeping the digits in order: "+66 81-234" becomes
// "6681234".
QString digitsOf(const QString &text)
{
    QString digits;
    for (const QChar c : text) {
        if (c.isDigit())
            digits.append(c);
    }
    return digits;
}

// Blank parts are left out before joining, so a missing middle name leaves no double or trailing
// blank in a full name.
QString joined(const QStringList &parts)
{
    QStringList kept;
    for (const QString &part : parts) {
        if (!part.trimmed().isEmpty())
            kept.append(part.trimmed());
    }
    return kept.join(QLatin1Char(' '));
}

// An autocomplete list is searched by what a person would type: the name first. Lists keyed by
// code still match the code of the option chosen.
FieldChoice countryChoice(const QString &code)
{
    FieldChoice choice = Choices::country(code);
    // Only the queries are replaced; the codes and texts from Choices::country() stay. For a code
    // the table does not know, its queries stay as well.
    if (const Country *c = Countries::find(code)) {
        QStringList queries {c->name};
        if (!c->demonyms.isEmpty())
            queries.append(c->demonyms.first());
        queries.append(c->alpha3.isEmpty() ? c->code : c->alpha3);
        // Name and demonym can be the same word; the later copy goes, so the same search is not
        // listed twice and the order is kept.
        queries.removeDuplicates();
        choice.queries = queries;
    }
    return choice;
}

// The words of the forms' own languages for each sex.
FieldChoice sexChoice(const QString &sex)
{
    FieldChoice choice = Choices::sex(sex);
    // The words are added to those Choices::sex() already gave, which stay in front. The switch
    // has no default label, so a compiler can warn when Sex gains a value without words here.
    switch (Choices::sexOf(sex)) {
    case Choices::Sex::female:
        choice.texts
            += QStringList {QStringLiteral("Perempuan"), QStringLiteral("Wanita"), QString::fromUtf8("หญิง"),
                QString::fromUtf8("เพศหญิง"), QString::fromUtf8("女"), QString::fromUtf8("女性")};
        break;
    case Choices::Sex::male:
        choice.texts += QStringList {QStringLiteral("Lelaki"), QStringLiteral("Laki-laki"),
            QStringLiteral("Pria"), QString::fromUtf8("ชาย"), QString::fromUtf8("เพศชาย"),
            QString::fromUtf8("男"), QString::fromUtf8("男性")};
        break;
    case Choices::Sex::unspecified:
        choice.texts += QStringList {QStringLiteral("Tidak dinyatakan"), QString::fromUtf8("ไม่ระบุ"),
            QString::fromUtf8("未指定"), QString::fromUtf8("未说明")};
        break;
    }
    return choice;
}

// The country a calling code stands for: the issuing country when it has that code, else the one
// state that has it; none for a code that several share ("1", "7", "44").
const Country *countryOfCallingCode(const QString &callingCode, const QString &issuingCountry)
{
    const Country *issuer = Countries::find(issuingCountry);
    // The issuer goes first because it settles a shared code: "1" alone fits several states, but
    // with a passport from one of them it means that one.
    if (issuer && issuer->callingCode == callingCode)
        return issuer;
    const Country *only = nullptr;
    // The search goes on after the first match, since only the full list shows that no second
    // state has the code. The pointer returned points into the list Countries::all() gives, which
    // has to outlive its use.
    for (const Country &c : Countries::all()) {
        // ISO entries only: ICAO's own codes share their state's calling code.
        if (c.callingCode != callingCode || c.code != c.alpha3)
            continue;
        if (only)
            return nullptr;
        only = &c;
    }
    return only;
}

// A calling-code list reads "+86", "China (+86)" or just "China"; its values are ISO codes or the
// digits. The digits are no code of their own: a list keyed by record numbers would take "86" for
// another country.
FieldChoice callingCodeChoice(const QString &callingCode, const QString &issuingCountry)
{
    FieldChoice choice;
    // An empty code has to stop here: further on it would equal the empty calling code of any
    // country that has none, and the list would be offered that country.
    if (callingCode.isEmpty())
        return choice;
    const QString dialled = QLatin1Char('+') + callingCode;
    choice.texts = {dialled};
    // For "86" and China the texts are "+86", "China (+86)", "China +86", "+86 China" and "China",
    // and the queries "China", "CHN" and "+86". When no single country can be named, "+86" is the
    // only text and the only query, and there are no codes.
    if (const Country *c = countryOfCallingCode(callingCode, issuingCountry)) {
        choice.codes = {c->alpha2, c->alpha3};
        // A country without a two- or three-letter code would leave an empty entry, which stands
        // for no option.
        choice.codes.removeAll(QString());
        choice.texts += {c->name + QStringLiteral(" (") + dialled + QLatin1Char(')'),
            c->name + QLatin1Char(' ') + dialled, dialled + QLatin1Char(' ') + c->name, c->name};
        // A list that searches its options' text finds "(USA) +1" by the code in it, not the name.
        choice.queries.append(c->name);
        if (!c->alpha3.isEmpty())
            choice.queries.append(c->alpha3);
    }
    choice.queries.append(dialled);
    return choice;
}

// All four keys are present whatever the code. An unknown code stands for itself in each; a known
// country without a three-letter code uses its table code, and one without a demonym uses its
// name.
QJsonObject countryText(const QString &code)
{
    const Country *c = Countries::find(code);
    if (!c)
        return {{QStringLiteral("code"), code.trimmed()}, {QStringLiteral("alpha3"), code.trimmed()},
            {QStringLiteral("name"), code.trimmed()}, {QStringLiteral("demonym"), code.trimmed()}};
    return {{QStringLiteral("code"), c->code},
        {QStringLiteral("alpha3"), c->alpha3.isEmpty() ? c->code : c->alpha3},
        {QStringLiteral("name"), c->name},
        {QStringLiteral("demonym"), c->demonyms.isEmpty() ? c->name : c->demonyms.first()}};
}

// The script reads these three key names, so they change only together with it. An empty list is
// written as [], not left out.
QJsonObject choiceJson(const FieldChoice &choice)
{
    return {{QStringLiteral("codes"), QJsonArray::fromStringList(choice.codes)},
        {QStringLiteral("texts"), QJsonArray::fromStringList(choice.texts)},
        {QStringLiteral("queries"), QJsonArray::fromStringList(choice.queries)}};
}

} // namespace

GenericFillMapping::Phone GenericFillMapping::phone(const PassportProfile &p)
{
    const QString own = p.phone.value_or(QString()).trimmed();
    // The profile's own number wins; the last captured one is used only when the own number is
    // unset or blank.
    const QString whole = own.isEmpty() && !p.phoneNumbers.isEmpty() ? p.phoneNumbers.last().trimmed() : own;
    if (whole.isEmpty())
        return {};
    // "+66 81 234 5678": the code and the rest, as digits.
    if (const QString code = Countries::callingCodeOfNumber(whole); !code.isEmpty()) {
        // "+66 81 234 5678" has the digits "66812345678"; the code is 2 long, so mid(2) leaves
        // "812345678". Without a "+" in front, two more digits are cut for the "00" prefix:
        // "0066812345678" skips 4 and gives the same number.
        const qsizetype prefix = (whole.startsWith(QLatin1Char('+')) ? 0 : 2) + code.size();
        return {whole, code, digitsOf(whole).mid(prefix)};
    }
    // A number in local form keeps its blanks and its leading zero: "081 234 5678" on a Thai
    // passport gives the code "66" and the number as kept. An issuing country the table does not
    // know leaves the code empty.
    const Country *issuer = Countries::find(p.issuingCountry);
    return {whole, issuer ? issuer->callingCode : QString(), whole};
}

FieldValues GenericFillMapping::values(const PassportProfile &p)
{
    const QString middle = p.middleName.value_or(QString()).trimmed();
    // Built once and used for three keys, so both full names hold the middle name too: LEE, ANNA
    // and MARIA give "LEE ANNA MARIA" and "ANNA MARIA LEE".
    const QString givenNames = joined({p.givenName, middle});
    const Phone tel = phone(p);
    const Choices::Sex sex = Choices::sexOf(p.sex);
    // Every key is present even when the profile has nothing for it; an unset member becomes empty
    // text. The sex is reduced to three letters, so a blank or unknown entry is written as "X".
    return {
        {QStringLiteral("surname"), p.surname.trimmed()},
        {QStringLiteral("givenNames"), givenNames},
        {QStringLiteral("givenName"), p.givenName.trimmed()},
        {QStringLiteral("middleName"), middle},
        {QStringLiteral("fullName"), joined({p.surname, givenNames})},
        {QStringLiteral("fullNameGivenFirst"), joined({givenNames, p.surname})},
        {QStringLiteral("passportNumber"), p.passportNo.trimmed()},
        {QStringLiteral("nationality"), p.nationality.trimmed()},
        {QStringLiteral("issuingCountry"), p.issuingCountry.trimmed()},
        {QStringLiteral("dateOfBirth"), p.dateOfBirthIso},
        {QStringLiteral("sex"),
            sex == Choices::Sex::female     ? QStringLiteral("F")
                : sex == Choices::Sex::male ? QStringLiteral("M")
                                            : QStringLiteral("X")},
        {QStringLiteral("issueDate"), p.issueDateIso.value_or(QString())},
        {QStringLiteral("expiryDate"), p.expiryDateIso},
        {QStringLiteral("placeOfBirth"), p.placeOfBirth.value_or(QString()).trimmed()},
        {QStringLiteral("placeOfIssue"), p.placeOfIssue.value_or(QString()).trimmed()},
        {QStringLiteral("email"), p.email.value_or(QString()).trimmed()},
        {QStringLiteral("phoneCountryCode"), tel.callingCode},
        {QStringLiteral("phoneNumber"), tel.national},
        {QStringLiteral("phone"), tel.whole},
    };
}

FieldChoices GenericFillMapping::choices(const PassportProfile &p)
{
    // Each key here is also a key of values(): the choice tells how that value may read in a list.
    // A renamed key has to change in both.
    return {
        {QStringLiteral("nationality"), countryChoice(p.nationality)},
        {QStringLiteral("issuingCountry"), countryChoice(p.issuingCountry)},
        {QStringLiteral("sex"), sexChoice(p.sex)},
        {QStringLiteral("phoneCountryCode"), callingCodeChoice(phone(p).callingCode, p.issuingCountry)},
    };
}

QJsonObject GenericFillMapping::countries(const PassportProfile &p)
{
    return {{QStringLiteral("nationality"), countryText(p.nationality)},
        {QStringLiteral("issuingCountry"), countryText(p.issuingCountry)}};
}

QString GenericFillMapping::input(
    const PassportProfile &p, [[maybe_unused]] const std::optional<Trip> &trip, bool debug)
{
    // This local and the one for the choices hide the static methods of the same names, so the
    // loops have to call those with the class name in front.
    QJsonObject values;
    for (const auto &[key, value] : GenericFillMapping::values(p))
        values.insert(key, value);
    QJsonObject choices;
    for (const auto &[key, choice] : GenericFillMapping::choices(p))
        choices.insert(key, choiceJson(choice));
    // One QJsonObject for the whole input would write its keys sorted, with "choices" ahead of
    // "values". So each part is written alone and the outer object is joined by hand.
    // QJsonDocument escapes quotes and backslashes inside each part; the text joined around them
    // is fixed.
    const auto compact = [](const QJsonObject &o) {
        return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
    };
    // "values" first, as in every filling script's input.
    return QLatin1String("{\"values\":") + compact(values) + QLatin1String(",\"choices\":") + compact(choices)
        + QLatin1String(",\"countries\":") + compact(countries(p)) + QLatin1String(",\"words\":")
        + compact(GenericFillWords::toJson()) + QLatin1String(",\"debug\":")
        + (debug ? QLatin1String("true") : QLatin1String("false")) + QLatin1Char('}');
}

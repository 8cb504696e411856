/*
 * Turns a country code, a sex or plain text into a FieldChoice: the codes, visible texts and
 * search queries that can stand for one option of a form's list. country() looks the code up in
 * the country table and hands an unknown one to literal(), while sex() first reduces its text to
 * one of three values through sexOf(). No state is kept between calls.
 */
#include "choices.h"

#include "features/autofill/countries.h"

namespace {
// Empty entries go first, then repeats. The first copy keeps its place, so the caller's order
// survives: "CHN", "CHN", "CN" becomes "CHN", "CN".
QStringList unique(QStringList list)
{
    list.removeAll(QString());
    list.removeDuplicates();
    return list;
}
} // namespace

FieldChoice Choices::country(const QString &code)
{
    const Country *c = Countries::find(code);
    if (!c)
        return literal(code.trimmed());
    FieldChoice choice;
    choice.codes = unique({c->code, c->alpha3, c->alpha2});
    choice.texts = unique(QStringList {c->name} + c->otherNames + c->demonyms);
    // Lists keyed by code filter on it best; the passport's own code ("D") matches too much.
    choice.queries = unique({c->alpha3.isEmpty() ? c->code : c->alpha3, c->name,
        c->demonyms.isEmpty() ? QString() : c->demonyms.first()});
    return choice;
}

Choices::Sex Choices::sexOf(const QString &sex)
{
    const QString s = sex.trimmed().toLower();
    if (s == u"f" || s == u"female" || s == u"woman")
        return Sex::female;
    if (s == u"m" || s == u"male" || s == u"man")
        return Sex::male;
    return Sex::unspecified;
}

FieldChoice Choices::sex(const QString &sex)
{
    switch (sexOf(sex)) {
    case Sex::female:
        return {{QStringLiteral("F")}, {QStringLiteral("Female"), QStringLiteral("Woman")}, {}};
    case Sex::male:
        return {{QStringLiteral("M")}, {QStringLiteral("Male"), QStringLiteral("Man")}, {}};
    case Sex::unspecified:
        break;
    }
    return {{QStringLiteral("X"), QStringLiteral("U")},
        {QStringLiteral("Undefined"), QStringLiteral("Unspecified"), QStringLiteral("Not specified"),
            QStringLiteral("Indeterminate"), QStringLiteral("Unknown"), QStringLiteral("X")},
        {}};
}

FieldChoice Choices::literal(const QString &value)
{
    return {{value}, {value}, {value}};
}

/*
 * Answers two lookups over one fixed table of passport codes: an entry by its code, and the
 * calling code that begins a phone number. The table is compiled in from countries_table.inc and
 * converted to Qt strings at the first call of all(); find() builds its hash indexes over that
 * list on its own first use. The indexes hold positions, not copies, which works because the table
 * does not change once built.
 */
#include "countries.h"

#include <QHash>

#include <initializer_list>

namespace {

// Members are filled by position, so their order must match the lines of countries_table.inc.
struct Row
{
    const char *code;
    const char *alpha3;
    const char *alpha2;
    const char *name;
    std::initializer_list<const char *> otherNames;
    std::initializer_list<const char *> demonyms;
    const char *callingCode;
};

QStringList texts(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *text : list)
        out.append(QString::fromUtf8(text));
    return out;
}

struct Index
{
    QHash<QString, qsizetype> byCode; // passport codes, which include every ISO alpha-3
    QHash<QString, qsizetype> byAlpha2; // ISO entries only
};

const Index &index()
{
    static const Index built = [] {
        Index idx;
        const QList<Country> &table = Countries::all();
        for (qsizetype i = 0; i < table.size(); ++i) {
            idx.byCode.insert(table[i].code, i);
            // An ICAO code shares its state's alpha-2 ("GBN" is "GB"); the state's own entry keeps it.
            if (!table[i].alpha2.isEmpty() && !idx.byAlpha2.contains(table[i].alpha2))
                idx.byAlpha2.insert(table[i].alpha2, i);
        }
        return idx;
    }();
    return built;
}

} // namespace

const QList<Country> &Countries::all()
{
    static const QList<Country> table = [] {
        const Row rows[] = {
#include "countries_table.inc"
        };
        QList<Country> out;
        out.reserve(std::size(rows));
        for (const Row &r : rows) {
            out.append(Country {QString::fromUtf8(r.code), QString::fromUtf8(r.alpha3),
                QString::fromUtf8(r.alpha2), QString::fromUtf8(r.name), texts(r.otherNames),
                texts(r.demonyms), QString::fromUtf8(r.callingCode)});
        }
        return out;
    }();
    return table;
}

const Country *Countries::find(QStringView code)
{
    // The key is made upper case, so the codes in the table have to be upper case too. A passport
    // code is tried before an alpha-2.
    const QString key = code.trimmed().toString().toUpper();
    const Index &idx = index();
    auto it = idx.byCode.constFind(key);
    if (it == idx.byCode.constEnd()) {
        it = idx.byAlpha2.constFind(key);
        if (it == idx.byAlpha2.constEnd())
            return nullptr;
    }
    // Points into the static table: the caller does not own the entry.
    return &all().at(*it);
}

QString Countries::callingCodeOfNumber(QStringView phone)
{
    const QStringView text = phone.trimmed();
    qsizetype start = 0;
    if (text.startsWith(u'+'))
        start = 1;
    else if (text.startsWith(u"00"))
        start = 2;
    else
        return {};
    // Three digits are enough, as no E.164 country code is longer: "+66 81 234" gives "668", which
    // begins with "66".
    QString digits;
    for (const QChar c : text.mid(start)) {
        if (c.isDigit())
            digits.append(c);
        else if (c != u' ' && c != u'-' && c != u'.' && c != u'(' && c != u')')
            break;
        if (digits.size() == 3)
            break;
    }
    // Country codes are a prefix code: at most one of them begins the number.
    for (const Country &c : all()) {
        if (!c.callingCode.isEmpty() && digits.startsWith(c.callingCode))
            return c.callingCode;
    }
    return {};
}

/*
 * Turns the lines of a machine-readable zone into named fields, each protected one with the
 * verdict on its check digit. readMrz() settles the format from the number and length of the
 * lines, cuts the fields at that format's fixed positions, and then handles dates, sex and
 * composite in the same way for all formats. It returns a result even when check digits are wrong,
 * so a caller can see which one failed; parseMrz() accepts only a result whose checks all hold.
 */
#include "mrz_parser.h"

namespace mrz {

namespace {

// Fillers are dropped wherever they stand, not just at the end: "AB<12<<<<" becomes "AB12". Checks
// must therefore run on the raw field, as removing characters would shift the weights.
QString withoutFillers(QStringView text)
{
    QString out = text.toString();
    out.remove(kMrzFiller);
    return out;
}

// Surnames and given names are split by a double filler; single fillers stand for blanks.
void splitName(QStringView field, QString &surnames, QString &givenNames)
{
    // The first double filler decides: "SMITH<JONES<<ANNA<MARIA<<<" gives "SMITH JONES" and "ANNA
    // MARIA". Without one, the whole field is the surname and the given names are empty.
    const qsizetype split = field.indexOf(u"<<");
    QStringView primary = split < 0 ? field : field.left(split);
    QStringView secondary = split < 0 ? QStringView() : field.mid(split + 2);
    auto clean = [](QStringView part) {
        QString s = part.toString();
        s.replace(kMrzFiller, u' ');
        return s.trimmed().simplified();
    };
    surnames = clean(primary);
    givenNames = clean(secondary);
}

std::optional<QDate> toDate(QStringView yymmdd, bool birth, QDate today)
{
    return mrzDate(yymmdd, birth ? MrzDateKind::Birth : MrzDateKind::Expiry, today);
}

MrzCheck check(QStringView text, QChar digit)
{
    // The test for a negative value keeps text with a foreign character from ever matching. A
    // filler in the digit's place does not count as 0 here, although it has the value 0 in the
    // sums.
    const int expected = mrzCheckDigit(text);
    return {digit, expected >= 0 && digit == QChar(u'0' + expected)};
}

// Joins the spans into one text before the check, since the 7-3-1 weights run on across span
// borders.
QString concat(const QStringList &lines, const QList<MrzSpan> &spans)
{
    QString out;
    for (const MrzSpan &s : spans)
        out += QStringView(lines.at(s.line)).mid(s.start, s.length);
    return out;
}

// TD1 and TD2 documents whose number is longer than nine characters put a filler in the check
// position and continue the number in the optional data, ending it with its check digit.
void readLongDocumentNumber(MrzResult &r, QStringView head, QStringView optional, qsizetype &usedOptional)
{
    usedOptional = 0;
    const qsizetype end = optional.indexOf(kMrzFiller);
    const QStringView rest = end < 0 ? optional : optional.left(end);
    // A filler in the check position with nothing following in the optional data leaves no digit
    // to compare, so the number is kept but marked as not valid.
    if (rest.isEmpty()) {
        r.documentNumber = withoutFillers(head);
        r.documentNumberCheck = {kMrzFiller, false};
        return;
    }
    // With "ABC123456" as head and "783<<<<" as optional data, the number is ABC12345678 and 3 its
    // check digit: the weighted sum is 253. Three optional characters are then used up.
    const QString number = head.toString() + rest.left(rest.size() - 1).toString();
    r.documentNumber = withoutFillers(number);
    r.documentNumberCheck = check(number, rest.back());
    usedOptional = rest.size();
}

} // namespace

std::optional<QDate> mrzDate(QStringView yymmdd, MrzDateKind kind, QDate today)
{
    if (yymmdd.size() != 6)
        return std::nullopt;
    // Dates with unknown parts are written with fillers and stop here, without a date.
    for (QChar c : yymmdd)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    const int yy = yymmdd.left(2).toInt(), mm = yymmdd.mid(2, 2).toInt(), dd = yymmdd.mid(4, 2).toInt();
    QDate date(2000 + yy, mm, dd);
    if (!date.isValid())
        return std::nullopt;
    // The 2000s are tried first. With today in 2025, a birth year 74 would lie in the future and
    // becomes 1974, while an expiry year 74 stays 2074, because only years after 2075 move back to
    // the 1900s.
    if (kind == MrzDateKind::Birth ? date > today : date.year() > today.year() + 50)
        date = QDate(1900 + yy, mm, dd);
    if (!date.isValid()) // 29 February of a year that has none in the other century
        return std::nullopt;
    return date;
}

bool MrzResult::allChecksValid() const
{
    // The personal number has a check digit in TD3 alone, so its verdict is ignored for the other
    // formats. Visas pass the composite part because readMrz() marks it valid for them.
    return documentNumberCheck.valid && birthDateCheck.valid && expiryDateCheck.valid
        && (format != MrzFormat::TD3 || personalNumberCheck.valid) && compositeCheck.valid;
}

std::optional<MrzResult> readMrz(const QStringList &input, QDate today)
{
    QStringList lines;
    for (const QString &line : input) {
        const QString t = line.trimmed();
        if (!t.isEmpty())
            lines << t;
    }
    if (lines.isEmpty())
        return std::nullopt;
    // Only the first line's length is used to find the format; the loop below makes sure the
    // others agree.
    auto format = mrzFormatFor(int(lines.size()), int(lines.first().size()));
    if (!format)
        return std::nullopt;
    // A first letter V turns TD3 into MRV-A and TD2 into MRV-B. TD1 has no visa counterpart and
    // stays as it is.
    if (lines.first().startsWith(u'V'))
        format = mrzVisaFormatFor(*format).value_or(*format);
    const MrzLayout &layout = mrzLayout(*format);
    // The fixed positions used from here on rely on this loop: after it, every line has the full
    // length and holds only characters an MRZ can have.
    for (const QString &line : lines) {
        if (line.size() != layout.lineLength)
            return std::nullopt;
        for (QChar c : line) {
            if (mrzCharValue(c) < 0)
                return std::nullopt;
        }
    }

    MrzResult r;
    r.format = *format;
    r.lines = lines;
    const QString &l1 = lines.at(0);
    const QString &l2 = lines.at(1);
    r.documentCode = withoutFillers(QStringView(l1).left(2));
    r.documentType = l1.left(1);
    r.documentSubType = withoutFillers(QStringView(l1).mid(1, 1));
    r.issuingState = withoutFillers(QStringView(l1).mid(2, 3));

    // These are views into the strings in lines, not copies, so lines must not be changed before
    // their last use below.
    QStringView birth, expiry;
    QChar birthCheck, expiryCheck;
    switch (*format) {
    case MrzFormat::MRVA:
    case MrzFormat::MRVB:
        splitName(QStringView(l1).mid(5), r.surnames, r.givenNames);
        r.documentNumber = withoutFillers(QStringView(l2).left(9));
        r.documentNumberCheck = check(QStringView(l2).left(9), l2.at(9));
        r.nationality = withoutFillers(QStringView(l2).mid(10, 3));
        birth = QStringView(l2).mid(13, 6);
        birthCheck = l2.at(19);
        r.sexCode = l2.at(20);
        expiry = QStringView(l2).mid(21, 6);
        expiryCheck = l2.at(27);
        r.optionalData1 = withoutFillers(QStringView(l2).mid(28));
        break;
    case MrzFormat::TD3:
    case MrzFormat::TD2: {
        const bool td3 = *format == MrzFormat::TD3;
        splitName(QStringView(l1).mid(5), r.surnames, r.givenNames);
        r.nationality = withoutFillers(QStringView(l2).mid(10, 3));
        birth = QStringView(l2).mid(13, 6);
        birthCheck = l2.at(19);
        r.sexCode = l2.at(20);
        expiry = QStringView(l2).mid(21, 6);
        expiryCheck = l2.at(27);
        if (td3) {
            r.documentNumber = withoutFillers(QStringView(l2).left(9));
            r.documentNumberCheck = check(QStringView(l2).left(9), l2.at(9));
            const QStringView personal = QStringView(l2).mid(28, 14);
            r.personalNumber = withoutFillers(personal);
            // An empty personal number may carry a filler as its check digit.
            const QChar pc = l2.at(42);
            // Fourteen fillers sum to 0, so check() would expect the digit 0 and refuse a filler.
            // A printed 0 passes through check() as usual.
            r.personalNumberCheck
                = r.personalNumber.isEmpty() && pc == kMrzFiller ? MrzCheck {pc, true} : check(personal, pc);
        } else {
            const QStringView optional = QStringView(l2).mid(28, 7);
            qsizetype used = 0;
            if (l2.at(9) == kMrzFiller) {
                readLongDocumentNumber(r, QStringView(l2).left(9), optional, used);
            } else {
                r.documentNumber = withoutFillers(QStringView(l2).left(9));
                r.documentNumberCheck = check(QStringView(l2).left(9), l2.at(9));
            }
            // Characters that belong to a long document number are skipped, so they do not show up
            // again as optional data.
            r.optionalData1 = withoutFillers(optional.mid(used));
        }
        break;
    }
    case MrzFormat::TD1: {
        const QString &l3 = lines.at(2);
        const QStringView optional = QStringView(l1).mid(15, 15);
        qsizetype used = 0;
        if (l1.at(14) == kMrzFiller) {
            readLongDocumentNumber(r, QStringView(l1).mid(5, 9), optional, used);
        } else {
            r.documentNumber = withoutFillers(QStringView(l1).mid(5, 9));
            r.documentNumberCheck = check(QStringView(l1).mid(5, 9), l1.at(14));
        }
        r.optionalData1 = withoutFillers(optional.mid(used));
        birth = QStringView(l2).left(6);
        birthCheck = l2.at(6);
        r.sexCode = l2.at(7);
        expiry = QStringView(l2).mid(8, 6);
        expiryCheck = l2.at(14);
        r.nationality = withoutFillers(QStringView(l2).mid(15, 3));
        r.optionalData2 = withoutFillers(QStringView(l2).mid(18, 11));
        // In TD1 the name has the whole third line, with no document code or state in front of it.
        splitName(QStringView(l3), r.surnames, r.givenNames);
        break;
    }
    }

    r.birthDateText = birth.toString();
    // The check works on the raw six characters, so it can hold even when they form no date, as
    // with fillers for an unknown day. The text is kept for that case.
    r.birthDateCheck = check(birth, birthCheck);
    r.birthDate = toDate(birth, true, today);
    r.expiryDateText = expiry.toString();
    r.expiryDateCheck = check(expiry, expiryCheck);
    r.expiryDate = toDate(expiry, false, today);
    // X, the filler and any unexpected character all become Unspecified; sexCode still holds what
    // was read.
    r.sex = r.sexCode == u'M' ? MrzSex::Male : r.sexCode == u'F' ? MrzSex::Female : MrzSex::Unspecified;

    if (layout.hasComposite) {
        const MrzCheckRule &composite = layout.checks.back();
        // The joined text comes from the raw lines, so fillers and field check digits keep their
        // places in the sum.
        r.compositeCheck
            = check(concat(lines, composite.spans), lines.at(composite.digit.line).at(composite.digit.start));
    } else {
        // Marked valid although there is no digit, since allChecksValid() asks for the composite
        // in every format.
        r.compositeCheck = {QChar(), true};
    }
    return r;
}

std::optional<MrzResult> parseMrz(const QStringList &lines, QDate today)
{
    auto r = readMrz(lines, today);
    if (!r || !r->allChecksValid())
        return std::nullopt;
    return r;
}

} // namespace mrz

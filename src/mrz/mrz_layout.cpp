/*
 * Builds one constant table per machine-readable zone format, giving the character class of each
 * position and the spans that each check digit covers, and supplies the arithmetic for those
 * digits. The tables are made on the first mrzLayout() call and shared by reference from then on.
 * Lines and starts count from 0, so {1, 13, 6} means six characters from the fourteenth of the
 * second line. Each class string must be exactly lineLength long, because classAt() indexes it
 * directly.
 */
#include "mrz_layout.h"

namespace mrz {

namespace {

MrzLayout makeTd3()
{
    MrzLayout l {MrzFormat::TD3, 2, 44, {}, {}};
    l.classes << QString(44, u'L');
    // The pieces follow the fields: document number with its digit, nationality, birth date with
    // its digit, sex, expiry date with its digit, personal number, then its digit and the
    // composite. 10 + 3 + 7 + 1 + 7 + 14 + 2 makes 44.
    l.classes << QStringLiteral("AAAAAAAAAD"
                                "LLL"
                                "DDDDDDD"
                                "S"
                                "DDDDDDD"
                                "AAAAAAAAAAAAAA"
                                "dD");
    // The composite covers the field check digits as well, 10 + 7 + 22 = 39 characters, and skips
    // the nationality at 10 to 12 and the sex at 20. It must stay last, since readMrz() takes
    // checks.back() for it.
    l.checks = {
        {{{1, 0, 9}}, {1, 9, 1}},
        {{{1, 13, 6}}, {1, 19, 1}},
        {{{1, 21, 6}}, {1, 27, 1}},
        {{{1, 28, 14}}, {1, 42, 1}},
        {{{1, 0, 10}, {1, 13, 7}, {1, 21, 22}}, {1, 43, 1}},
    };
    return l;
}

MrzLayout makeTd2()
{
    MrzLayout l {MrzFormat::TD2, 2, 36, {}, {}};
    l.classes << QString(36, u'L');
    l.classes << QStringLiteral("AAAAAAAAAD"
                                "LLL"
                                "DDDDDDD"
                                "S"
                                "DDDDDDD"
                                "AAAAAAA"
                                "D");
    // The composite's last span runs from 21 to 34: the expiry date, its digit and the seven
    // optional characters, which have no check digit of their own.
    l.checks = {
        {{{1, 0, 9}}, {1, 9, 1}},
        {{{1, 13, 6}}, {1, 19, 1}},
        {{{1, 21, 6}}, {1, 27, 1}},
        {{{1, 0, 10}, {1, 13, 7}, {1, 21, 14}}, {1, 35, 1}},
    };
    return l;
}

MrzLayout makeTd1()
{
    MrzLayout l {MrzFormat::TD1, 3, 30, {}, {}};
    l.classes << QStringLiteral("LLLLL"
                                "AAAAAAAAAD"
                                "AAAAAAAAAAAAAAA");
    l.classes << QStringLiteral("DDDDDDD"
                                "S"
                                "DDDDDDD"
                                "LLL"
                                "AAAAAAAAAAA"
                                "D");
    l.classes << QString(30, u'L');
    // Here the composite runs over two lines, 25 + 7 + 7 + 11 = 50 characters, again without sex
    // and nationality. The order of the spans matters, because the weights run on from one to the
    // next.
    l.checks = {
        {{{0, 5, 9}}, {0, 14, 1}},
        {{{1, 0, 6}}, {1, 6, 1}},
        {{{1, 8, 6}}, {1, 14, 1}},
        {{{0, 5, 25}, {1, 0, 7}, {1, 8, 7}, {1, 18, 11}}, {1, 29, 1}},
    };
    return l;
}

MrzLayout makeVisa(MrzFormat format, int lineLength)
{
    MrzLayout l {format, 2, lineLength, {}, {}};
    l.classes << QString(lineLength, u'L');
    // The fixed fields fill 28 positions, which leaves 16 optional ones on a line of 44 and 8 on a
    // line of 36.
    l.classes << QStringLiteral("AAAAAAAAAD"
                                "LLL"
                                "DDDDDDD"
                                "S"
                                "DDDDDDD")
            + QString(lineLength - 28, u'A');
    l.checks = {
        {{{1, 0, 9}}, {1, 9, 1}},
        {{{1, 13, 6}}, {1, 19, 1}},
        {{{1, 21, 6}}, {1, 27, 1}},
    };
    // Without this, readMrz() would take the last rule, the one for the expiry date, as the
    // composite.
    l.hasComposite = false;
    return l;
}

} // namespace

MrzCharClass MrzLayout::classAt(int line, int pos) const
{
    switch (classes.at(line).at(pos).unicode()) {
    case u'L':
        return MrzCharClass::Letter;
    case u'D':
        return MrzCharClass::Digit;
    case u'd':
        return MrzCharClass::DigitOrFiller;
    case u'S':
        return MrzCharClass::Sex;
    default:
        return MrzCharClass::Any;
    }
}

const MrzLayout &mrzLayout(MrzFormat format)
{
    static const MrzLayout td1 = makeTd1();
    static const MrzLayout td2 = makeTd2();
    static const MrzLayout td3 = makeTd3();
    static const MrzLayout mrva = makeVisa(MrzFormat::MRVA, 44);
    static const MrzLayout mrvb = makeVisa(MrzFormat::MRVB, 36);
    switch (format) {
    case MrzFormat::MRVA:
        return mrva;
    case MrzFormat::MRVB:
        return mrvb;
    case MrzFormat::TD1:
        return td1;
    case MrzFormat::TD2:
        return td2;
    case MrzFormat::TD3:
        break;
    }
    return td3;
}

std::optional<MrzFormat> mrzFormatFor(int lineCount, int lineLength)
{
    // The visas are left out because their shapes equal those of TD3 and TD2; size alone cannot
    // tell them apart, so the caller looks at the first letter.
    for (MrzFormat f : {MrzFormat::TD1, MrzFormat::TD2, MrzFormat::TD3}) {
        const MrzLayout &l = mrzLayout(f);
        if (l.lineCount == lineCount && l.lineLength == lineLength)
            return f;
    }
    return std::nullopt;
}

std::optional<MrzFormat> mrzVisaFormatFor(MrzFormat format)
{
    if (format == MrzFormat::TD3)
        return MrzFormat::MRVA;
    if (format == MrzFormat::TD2)
        return MrzFormat::MRVB;
    return std::nullopt;
}

int mrzCharValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'Z')
        return u - u'A' + 10;
    if (u == u'<')
        return 0;
    // Lower-case letters and blanks end here too, so text has to be in capitals and without gaps
    // before it is checked.
    return -1;
}

int mrzCheckDigit(QStringView text)
{
    static constexpr int weights[3] = {7, 3, 1};
    int sum = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int v = mrzCharValue(text[i]);
        if (v < 0)
            return -1;
        // For "AB12" the sum is 10*7 + 11*3 + 1*1 + 2*7 = 118, so the check digit is 8. The
        // weights start over at every fourth character.
        sum += v * weights[i % 3];
    }
    return sum % 10;
}

bool mrzCharAllowed(MrzCharClass cls, QChar c)
{
    const char16_t u = c.unicode();
    const bool digit = u >= u'0' && u <= u'9';
    const bool letter = u >= u'A' && u <= u'Z';
    const bool filler = u == u'<';
    switch (cls) {
    case MrzCharClass::Letter:
        return letter || filler;
    case MrzCharClass::Digit:
        return digit;
    case MrzCharClass::DigitOrFiller:
        return digit || filler;
    case MrzCharClass::Sex:
        return u == u'M' || u == u'F' || u == u'X' || filler;
    case MrzCharClass::Any:
        break;
    }
    return digit || letter || filler;
}

} // namespace mrz

#include "zone_decoder.h"

#include "mrz/mrz_layout.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

const QDate today(2025, 6, 1);

const QStringList td3
    = {"P<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<<<<<<<<<", "L898902C36UTO7408122F1204159ZE184226B<<<<<10"};
const QStringList td2 = {"I<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<", "D231458907UTO7408122F1204159<<<<<<<6"};
const QStringList td1
    = {"I<UTOD231458907<<<<<<<<<<<<<<<", "7408122F1204159UTO<<<<<<<<<<<6", "ERIKSSON<<ANNA<MARIA<<<<<<<<<<"};
const QStringList mrva
    = {"V<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<<<<<<<<<", "L8988901C4UTO7408122F1204159ZE184226B<<<<<<<"};
const QStringList mrvb = {"V<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<", "L8988901C4UTO7408122F1204159<<<<<<<<"};
// X0A1O2345 and XOA102345 have the same check digit: a 0 and an O swap at places of equal weight.
const QStringList swappable
    = {"P<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<<<<<<<<<", "X0A1O23450UTO7408122F1204159<<<<<<<<<<<<<<<0"};
// Numbers longer than nine: a filler in the check cell, the rest and its check digit in the
// optional data.
const QStringList td1LongNumber
    = {"I<UTOD23145890<12334<<<<<<<<<<", "7408122F1204159UTO<<<<<<<<<<<6", "ERIKSSON<<ANNA<MARIA<<<<<<<<<<"};
const QStringList td2LongNumber
    = {"I<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<", "D23145890<UTO7408122F1204159120<<<<0"};
// Codes as documents print them: a one-letter state with its fill, two letters, digits, blank.
const QStringList oneLetterState
    = {"P<D<<MUSTERMANN<<ERIKA<<<<<<<<<<<<<<<<<<<<<<", "C01X00T478D<<6408125F2710316<<<<<<<<<<<<<<<4"};
const QStringList twoLettersAndDigits
    = {"P<SI<NOVAK<<MAJA<<<<<<<<<<<<<<<<<<<<<<<<<<<<", "PB012345631329202298<300101912345<<<<<<<<<92"};
const QStringList blankNationality
    = {"P<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<<<<<<<<<", "L898902C36<<<7408122X1204159ZE184226B<<<<<10"};

// What the classifier says at one cell: these glyphs with these probabilities, the rest shared
// evenly by the other glyphs.
struct CellWeights
{
    int line = 0;
    int pos = 0;
    QList<std::pair<char, float>> glyphs;
};
using Confusions = QList<CellWeights>;

constexpr float kClear = 0.9999f;

GlyphPosterior posterior(const QList<std::pair<char, float>> &glyphs)
{
    float given = 0;
    for (const auto &[c, p] : glyphs)
        given += p;
    GlyphPosterior out;
    out.fill((1 - given) / float(kMrzGlyphClasses - glyphs.size()));
    for (const auto &[c, p] : glyphs)
        out[mrzGlyphIndex(c)] = p;
    return out;
}

// Each cell shows the printed glyph clearly, but where a confusion says otherwise.
ZonePosteriors posteriorsOf(const QStringList &lines, const Confusions &confusions = {})
{
    ZonePosteriors zone;
    for (const QString &line : lines) {
        std::vector<GlyphPosterior> cells;
        for (QChar c : line)
            cells.push_back(posterior({{char(c.unicode()), kClear}}));
        zone.push_back(cells);
    }
    for (const CellWeights &w : confusions)
        zone[w.line][w.pos] = posterior(w.glyphs);
    return zone;
}

QStringList withChar(QStringList lines, int line, int pos, char c)
{
    lines[line][pos] = QChar(c);
    return lines;
}

} // namespace

Q_DECLARE_METATYPE(Confusions)

class ZoneDecoderTest : public QObject
{
    Q_OBJECT

private slots:
    // The zone's posteriors as printed lines and confusions; the reading is the printed zone or a
    // refusal naming the field.
    void decodes_data()
    {
        QTest::addColumn<QStringList>("printed");
        QTest::addColumn<Confusions>("confusions");
        QTest::addColumn<int>("refusal");
        const int answered = int(Refusal::None);

        QTest::newRow("TD3 clean") << td3 << Confusions {} << answered;
        QTest::newRow("TD2 clean") << td2 << Confusions {} << answered;
        QTest::newRow("TD1 clean") << td1 << Confusions {} << answered;
        QTest::newRow("MRV-A visa clean") << mrva << Confusions {} << answered;
        QTest::newRow("MRV-B visa clean") << mrvb << Confusions {} << answered;
        QTest::newRow("one-letter state with fill") << oneLetterState << Confusions {} << answered;
        QTest::newRow("two-letter state, digits nationality")
            << twoLettersAndDigits << Confusions {} << answered;
        QTest::newRow("blank nationality") << blankNationality << Confusions {} << answered;
        QTest::newRow("TD1 long document number") << td1LongNumber << Confusions {} << answered;
        QTest::newRow("TD2 long document number") << td2LongNumber << Confusions {} << answered;
        // Read as a nine-cell number, the 4 would have to be its check digit, and it is not.
        QTest::newRow("long number's filler unclear")
            << td1LongNumber << Confusions {{0, 14, {{'4', 0.5f}, {'<', 0.49f}}}} << answered;
        // The carried part ends at the first filler: 12334 is 1233 and its check digit.
        QTest::newRow("long number's end unclear")
            << td1LongNumber << Confusions {{0, 20, {{'<', 0.5f}, {'7', 0.49f}}}} << answered;

        // The checks settle what the cell alone cannot, while the printed glyph keeps some weight.
        QTest::newRow("B over 8 in a document number")
            << td3 << Confusions {{1, 1, {{'B', 0.6f}, {'8', 0.39f}}}} << answered;
        QTest::newRow("digit pair in a birth date")
            << td3 << Confusions {{1, 16, {{'3', 0.55f}, {'8', 0.44f}}}} << answered;
        QTest::newRow("TD1 optional data under the composite only")
            << td1 << Confusions {{0, 20, {{'X', 0.5f}, {'<', 0.49f}}}} << answered;
        QTest::newRow("blurred check digit")
            << td2 << Confusions {{1, 9, {{'7', 0.5f}, {'1', 0.49f}}}} << answered;
        // The grammar settles it: a letter deep in a name's fill makes no name.
        QTest::newRow("K in a name's fill")
            << td3 << Confusions {{0, 40, {{'K', 0.6f}, {'<', 0.39f}}}} << answered;
        // A state's code is letters or digits, never both; only a visa's type is V.
        QTest::newRow("7 in a letters code")
            << td3 << Confusions {{0, 3, {{'7', 0.5f}, {'T', 0.49f}}}} << answered;
        QTest::newRow("B in a digits code")
            << twoLettersAndDigits << Confusions {{1, 11, {{'B', 0.5f}, {'3', 0.49f}}}} << answered;
        QTest::newRow("V for a TD1 card's I")
            << td1 << Confusions {{0, 0, {{'V', 0.5f}, {'I', 0.49f}}}} << answered;
        QTest::newRow("residence card typed RP")
            << withChar(withChar(td1, 0, 0, 'R'), 0, 1, 'P') << Confusions {} << answered;
        QTest::newRow("digit in the document code") << withChar(td1, 0, 1, '1') << Confusions {} << answered;
        // A passport's lines cut at a card's length hold as a card's but for the type.
        QTest::newRow("passport's type on a card's lines")
            << withChar(td2, 0, 0, 'P') << Confusions {} << int(Refusal::OtherFieldUncertain);

        // Readings the probabilities do not decide.
        QTest::newRow("0 and O tie in a document number")
            << swappable
            << Confusions {{1, 1, {{'0', 0.5f}, {'O', 0.49f}}}, {1, 4, {{'O', 0.5f}, {'0', 0.49f}}}}
            << int(Refusal::DocumentNumberUncertain);
        QTest::newRow("name letter tie")
            << td3 << Confusions {{0, 5, {{'F', 0.5f}, {'E', 0.49f}}}} << int(Refusal::NameUncertain);
        QTest::newRow("state code tie") << oneLetterState << Confusions {{0, 3, {{'<', 0.5f}, {'E', 0.49f}}}}
                                        << int(Refusal::IssuingStateUncertain);
        QTest::newRow("nationality tie")
            << twoLettersAndDigits << Confusions {{1, 11, {{'3', 0.5f}, {'8', 0.49f}}}}
            << int(Refusal::NationalityUncertain);
        QTest::newRow("sex tie") << td3 << Confusions {{1, 20, {{'F', 0.5f}, {'M', 0.49f}}}}
                                 << int(Refusal::SexUncertain);
        // Its line 2 holds as a visa's as well: the type alone tells the two apart.
        QTest::newRow("passport or visa")
            << td3 << Confusions {{0, 0, {{'P', 0.5f}, {'V', 0.49f}}}} << int(Refusal::OtherFieldUncertain);
        // No profile takes a visa's optional data: a tie there leaves it out of the answer.
        QTest::newRow("visa optional data tie")
            << mrva << Confusions {{1, 30, {{'1', 0.5f}, {'I', 0.49f}}}} << int(Refusal::None);
        // Two doubtful digits of a date that trade off under its check and the composite alike:
        // 120415 and 121115 both hold.
        QTest::newRow("expiry digits trading under both checks")
            << td1 << Confusions {{1, 10, {{'0', 0.5f}, {'1', 0.49f}}}, {1, 11, {{'4', 0.5f}, {'1', 0.49f}}}}
            << int(Refusal::ExpiryDateUncertain);

        // Printed check digits that do not hold: no zone is made to verify.
        QTest::newRow("printed-invalid document check digit")
            << withChar(td3, 1, 9, '7') << Confusions {} << int(Refusal::ChecksDoNotHold);
        QTest::newRow("printed-invalid composite")
            << withChar(td2, 1, 35, '3') << Confusions {} << int(Refusal::ChecksDoNotHold);
        QTest::newRow("printed-invalid TD1 birth check")
            << withChar(td1, 1, 6, '4') << Confusions {} << int(Refusal::ChecksDoNotHold);
        QTest::newRow("printed-invalid visa expiry check")
            << withChar(mrvb, 1, 27, '0') << Confusions {} << int(Refusal::ChecksDoNotHold);
        QTest::newRow("the check's glyph hardly seen")
            << td3 << Confusions {{1, 1, {{'B', 0.99f}, {'8', 0.005f}}}} << int(Refusal::ChecksDoNotHold);
        QTest::newRow("a date that names no day")
            << withChar(td3, 1, 15, '3') << Confusions {} << int(Refusal::ChecksDoNotHold);
    }
    void decodes()
    {
        QFETCH(QStringList, printed);
        QFETCH(Confusions, confusions);
        QFETCH(int, refusal);
        const ZoneReading reading = decodeZone(posteriorsOf(printed, confusions), {}, today);
        QCOMPARE(int(reading.refusal()), refusal);
        if (reading.answered()) {
            QCOMPARE(reading.lines(), printed);
            QVERIFY(reading.result());
            QVERIFY(reading.result()->allChecksValid());
        } else {
            QVERIFY(reading.lines().isEmpty());
            QVERIFY(!reading.result());
        }
    }

    // What the answer says about each field: its printed text and how much its runner-up weighs.
    void fieldDoubts()
    {
        // Look-alikes as the classifier says them, no more.
        DecodeSettings asSaid;
        asSaid.lookAlikeShare = 0;
        const ZoneReading reading
            = decodeZone(posteriorsOf(td3, {{0, 8, {{'I', 0.9f}, {'L', 0.09f}}}}), asSaid, today);
        QVERIFY(!reading.answered());
        QCOMPARE(reading.refusal(), Refusal::NameUncertain);
        auto doubtOf = [&](MrzField field) {
            for (const FieldReading &f : reading.fields())
                if (f.field == field)
                    return f.doubt;
            return -1.0;
        };
        QVERIFY(qAbs(doubtOf(MrzField::Names) - 0.09 / 0.99) < 1e-3);
        // The number's runner-up reads one cell as a glyph of the same value modulo 10 (8, I, S),
        // which keeps both its check and the composite.
        const double spread = (1 - kClear) / (kMrzGlyphClasses - 1);
        QVERIFY(qAbs(doubtOf(MrzField::DocumentNumber) - spread / (kClear + spread)) < 1e-6);
        for (const FieldReading &f : reading.fields())
            QVERIFY(f.text.isEmpty());

        const ZoneReading clean = decodeZone(posteriorsOf(td3), {}, today);
        QVERIFY(clean.answered());
        QCOMPARE(clean.result()->documentNumber, "L898902C3");
        QCOMPARE(clean.result()->surnames, "ERIKSSON");
        bool sawNumber = false;
        for (const FieldReading &f : clean.fields()) {
            if (f.field == MrzField::DocumentNumber) {
                QCOMPARE(f.text, "L898902C36");
                sawNumber = true;
            }
        }
        QVERIFY(sawNumber);
    }

    // The thresholds are the probability of the alternative, and they are what decides.
    void thresholds_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<double>("value");
        QTest::addColumn<Confusions>("confusions");
        QTest::addColumn<int>("refusal");
        const Confusions nameDoubt {{0, 8, {{'K', 0.95f}, {'X', 0.045f}}}};
        QTest::newRow("name at 0.045 refused by default")
            << "" << 0.0 << nameDoubt << int(Refusal::NameUncertain);
        QTest::newRow("name at 0.045 stands under 0.05")
            << "fieldDoubt" << 0.05 << nameDoubt << int(Refusal::None);
        // I has the value of 8 modulo 10: read there, it keeps the number's check and the composite.
        const Confusions numberDoubt {{1, 1, {{'8', 0.999f}, {'I', 0.0005f}}}};
        QTest::newRow("number doubt under the default") << "" << 0.0 << numberDoubt << int(Refusal::None);
        QTest::newRow("number doubt over a strict limit")
            << "zoneDoubt" << 3e-4 << numberDoubt << int(Refusal::DocumentNumberUncertain);
        const Confusions faint {{1, 1, {{'B', 0.99f}, {'8', 0.0099f}}}};
        QTest::newRow("faint glyph overruled by default")
            << "" << 0.0 << faint << int(Refusal::ChecksDoNotHold);
        QTest::newRow("faint glyph read where allowed")
            << "overruledShare" << 0.005 << faint << int(Refusal::None);
        // L898902C3: an unclear B/8 at its second cell holds as 8, and as B with the fourth cell's
        // clear 8 read as B too. That second misreading costs the look-alike share.
        const Confusions unclearB {{1, 1, {{'B', 0.6f}, {'8', 0.39f}}}};
        QTest::newRow("unclear look-alike, rare confusions")
            << "lookAlikeShare" << 1e-4 << unclearB << int(Refusal::None);
        QTest::newRow("unclear look-alike, frequent confusions")
            << "lookAlikeShare" << 0.01 << unclearB << int(Refusal::DocumentNumberUncertain);
    }
    void thresholds()
    {
        QFETCH(QString, setting);
        QFETCH(double, value);
        QFETCH(Confusions, confusions);
        QFETCH(int, refusal);
        DecodeSettings settings;
        settings.lookAlikeShare = 0;
        if (setting == "fieldDoubt")
            settings.fieldDoubt = value;
        else if (setting == "zoneDoubt")
            settings.zoneDoubt = value;
        else if (setting == "overruledShare")
            settings.overruledShare = value;
        else if (setting == "lookAlikeShare")
            settings.lookAlikeShare = value;
        const ZoneReading reading = decodeZone(posteriorsOf(td3, confusions), settings, today);
        QCOMPARE(int(reading.refusal()), refusal);
        if (reading.answered())
            QCOMPARE(reading.lines(), td3);
    }

    // Two confident misreadings of look-alikes that cancel in the check digit: the number's doubt
    // is what they cost together, the look-alike share squared, and the zone doubt decides on it.
    void lookAlikeSwaps_data()
    {
        QTest::addColumn<double>("share");
        QTest::addColumn<int>("refusal");
        QTest::newRow("confused 1 in 10") << 0.1 << int(Refusal::DocumentNumberUncertain);
        QTest::newRow("confused 1 in 20") << 0.05 << int(Refusal::None);
        QTest::newRow("confused 1 in 100") << 0.01 << int(Refusal::None);
    }
    void lookAlikeSwaps()
    {
        QFETCH(double, share);
        QFETCH(int, refusal);
        DecodeSettings settings;
        settings.lookAlikeShare = share;
        // Printed X0A1O2345, read XOA102345 with confidence: both hold.
        const ZoneReading reading = decodeZone(
            posteriorsOf(swappable, {{1, 1, {{'O', kClear}}}, {1, 4, {{'0', kClear}}}}), settings, today);
        QCOMPARE(int(reading.refusal()), refusal);
        double doubt = -1;
        for (const FieldReading &f : reading.fields())
            if (f.field == MrzField::DocumentNumber)
                doubt = f.doubt;
        const double swaps = share * share * kClear * kClear;
        QVERIFY2(qAbs(doubt - swaps / (1 + swaps)) < 0.05 * swaps, qPrintable(QString::number(doubt)));
    }

    void longNumbers_data()
    {
        QTest::addColumn<QStringList>("printed");
        QTest::addColumn<QString>("number");
        QTest::newRow("TD1") << td1LongNumber << "D231458901233";
        QTest::newRow("TD2") << td2LongNumber << "D2314589012";
        QTest::newRow("TD1 nine cells") << td1 << "D23145890";
    }
    void longNumbers()
    {
        QFETCH(QStringList, printed);
        QFETCH(QString, number);
        const ZoneReading reading = decodeZone(posteriorsOf(printed), {}, today);
        QVERIFY(reading.answered());
        QCOMPARE(reading.result()->documentNumber, number);
        QVERIFY(reading.result()->documentNumberCheck.valid);
    }

    // A line's cells as the segmenter cut them: one stray cell at an end is dropped, a missing one
    // is not made up.
    void cutLines_data()
    {
        QTest::addColumn<QStringList>("printed");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("change"); // +1 a stray cell before, +2 after, -1 the last cell missing
        QTest::addColumn<char>("stray"); // what the stray cell looks like; 0 for blank paper
        QTest::addColumn<int>("refusal");
        QTest::newRow("stray cell before TD3 line 2") << td3 << 1 << 1 << 'K' << int(Refusal::None);
        QTest::newRow("stray cell after TD3 line 1") << td3 << 0 << 2 << 'K' << int(Refusal::None);
        QTest::newRow("stray cell after a TD1 line 2") << td1 << 1 << 2 << '1' << int(Refusal::None);
        QTest::newRow("stray filler before a TD1 name") << td1 << 2 << 1 << '<' << int(Refusal::None);
        // Blank paper shows no glyph (its posterior is flat): it is the stray, not the line's last filler.
        QTest::newRow("blank cell before a TD1 name") << td1 << 2 << 1 << '\0' << int(Refusal::None);
        QTest::newRow("blank cells after TD3 line 2") << td3 << 1 << 2 << '\0' << int(Refusal::None);
        // KERIKSSON is as good a name as ERIKSSON: which cell is stray is not known.
        QTest::newRow("stray letter before a TD1 name") << td1 << 2 << 1 << 'K' << int(Refusal::ZoneUnclear);
        QTest::newRow("TD2 line 2 a cell short") << td2 << 1 << -1 << 'K' << int(Refusal::ZoneUnclear);
    }
    void cutLines()
    {
        QFETCH(QStringList, printed);
        QFETCH(int, line);
        QFETCH(int, change);
        QFETCH(char, stray);
        QFETCH(int, refusal);
        ZonePosteriors zone = posteriorsOf(printed);
        auto &cells = zone[line];
        const GlyphPosterior smudge = stray ? posterior({{stray, 0.99f}}) : posterior({});
        if (change == 1)
            cells.insert(cells.begin(), smudge);
        else if (change == 2)
            cells.push_back(smudge);
        else
            cells.pop_back();
        const ZoneReading reading = decodeZone(zone, {}, today);
        QCOMPARE(int(reading.refusal()), refusal);
        if (reading.answered())
            QCOMPARE(reading.lines(), printed);
    }

    void rejectsShapes_data()
    {
        QTest::addColumn<int>("lineCount");
        QTest::addColumn<int>("lineLength");
        QTest::newRow("nothing") << 0 << 0;
        QTest::newRow("one line") << 1 << 44;
        QTest::newRow("two lines of 40") << 2 << 40;
        QTest::newRow("three lines of 44") << 3 << 44;
        QTest::newRow("two lines far too long") << 2 << 50;
    }
    void rejectsShapes()
    {
        QFETCH(int, lineCount);
        QFETCH(int, lineLength);
        const ZonePosteriors zone(
            lineCount, std::vector<GlyphPosterior>(lineLength, posterior({{'<', kClear}})));
        QCOMPARE(decodeZone(zone, {}, today).refusal(), Refusal::ZoneUnclear);
    }

    // Garbage in the posteriors (NaN, negative, zero everywhere) is read as no evidence, not trusted.
    void hostilePosteriors()
    {
        ZonePosteriors zone = posteriorsOf(td3);
        zone[1][2].fill(std::numeric_limits<float>::quiet_NaN());
        zone[1][3].fill(-1);
        zone[0][10].fill(0);
        const ZoneReading reading = decodeZone(zone, {}, today);
        QVERIFY(!reading.answered());
    }

    // The answer's fields are the printed zone's, those it leaves out as not certain aside.
    static bool sameBesidesLeftOut(const ZoneReading &reading, const QStringList &printed)
    {
        if (reading.lines() == printed)
            return true;
        const auto truth = mrz::readMrz(printed, today);
        const auto &read = reading.result();
        if (!truth || !read)
            return false;
        const bool personal = reading.leftOut().contains(QStringLiteral("personal number"));
        const bool optional = reading.leftOut().contains(QStringLiteral("optional data"));
        return read->documentCode == truth->documentCode && read->issuingState == truth->issuingState
            && read->surnames == truth->surnames && read->givenNames == truth->givenNames
            && read->documentNumber == truth->documentNumber && read->nationality == truth->nationality
            && read->birthDateText == truth->birthDateText && read->sexCode == truth->sexCode
            && read->expiryDateText == truth->expiryDateText
            && (personal ? read->personalNumber.isEmpty() : read->personalNumber == truth->personalNumber)
            && (optional ? read->optionalData1.isEmpty() && read->optionalData2.isEmpty()
                         : read->optionalData1 == truth->optionalData1
                        && read->optionalData2 == truth->optionalData2);
    }

    // Random valid zones of every layout under random confusions: the answer is the printed zone or
    // none, never another (a field no profile takes may be left out as not certain).
    void fuzzNeverWrong()
    {
        QRandomGenerator rng(20270103);
        int answered = 0;
        int wrong = 0;
        const int zones = 600;
        for (int n = 0; n < zones; ++n) {
            const QStringList printed = randomZone(rng);
            const ZoneReading reading = decodeZone(noisyPosteriors(printed, rng), {}, today);
            if (!reading.answered())
                continue;
            ++answered;
            if (!sameBesidesLeftOut(reading, printed)) {
                ++wrong;
                qWarning() << "read" << reading.lines() << "for" << printed;
            }
        }
        qInfo("answered %d of %d random zones", answered, zones);
        QCOMPARE(wrong, 0);
        QVERIFY(answered > zones / 4);
    }

private:
    static QChar randomOf(QRandomGenerator &rng, QStringView glyphs)
    {
        return glyphs[rng.bounded(int(glyphs.size()))];
    }
    // `used` random glyphs, then fillers up to `length` (if longer).
    static QString randomText(QRandomGenerator &rng, int used, int length, QStringView glyphs)
    {
        QString s;
        for (int i = 0; i < (length > 0 ? qMin(used, length) : used); ++i)
            s += randomOf(rng, glyphs);
        return s.leftJustified(length, u'<');
    }
    static QString randomDate(QRandomGenerator &rng)
    {
        const QDate d = QDate(1930, 1, 1).addDays(rng.bounded(36500));
        return d.toString("yyMMdd");
    }
    static QString withCheck(const QString &s) { return s + QChar(u'0' + mrz::mrzCheckDigit(s)); }

    static QStringList randomZone(QRandomGenerator &rng)
    {
        static const QString letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        static const QString alnum = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        static const QStringList codes = {"UTO", "D<<", "SI<", "132", "<<<", "ZZX", "BDR"};
        auto code = [&] {
            return rng.bounded(2) ? codes[rng.bounded(int(codes.size()))] : randomText(rng, 3, 3, letters);
        };
        auto name = [&](int length) {
            QString s = randomText(rng, 2 + rng.bounded(8), 0, letters);
            if (rng.bounded(4) == 0)
                s += '<' + randomText(rng, 2 + rng.bounded(5), 0, letters);
            s += "<<" + randomText(rng, 2 + rng.bounded(7), 0, letters);
            if (rng.bounded(2))
                s += '<' + randomText(rng, 2 + rng.bounded(6), 0, letters);
            return s.left(length).leftJustified(length, u'<');
        };
        const QString number = randomText(rng, 6 + rng.bounded(4), 9, alnum);
        // A TD1 or TD2 number may run on into the optional data, behind a filler in its check cell.
        auto numberAndOptional = [&](int optionalLength) -> std::pair<QString, QString> {
            if (rng.bounded(4))
                return {
                    withCheck(number), randomText(rng, rng.bounded(optionalLength), optionalLength, alnum)};
            const QString head = randomText(rng, 9, 9, alnum);
            const QString rest = randomText(rng, 1 + rng.bounded(optionalLength - 1), 0, alnum);
            const QString carried = rest + withCheck(head + rest).right(1);
            return {head + '<',
                (carried + '<' + randomText(rng, rng.bounded(4), 0, alnum))
                    .left(optionalLength)
                    .leftJustified(optionalLength, u'<')};
        };
        const QString birth = randomDate(rng), expiry = randomDate(rng);
        const QString sex = randomOf(rng, u"FMX<");
        const QString nationality = code();
        const QString state = code();
        const int kind = rng.bounded(5);
        if (kind == 0) { // TD1
            const auto [numberCells, optional] = numberAndOptional(15);
            const QString l1 = "I<" + state + numberCells + optional;
            QString l2 = withCheck(birth) + sex + withCheck(expiry) + nationality
                + randomText(rng, rng.bounded(6), 11, alnum);
            l2 = withCheck(l1.mid(5, 25) + l2.left(7) + l2.mid(8, 7) + l2.mid(18, 11)).right(1).prepend(l2);
            return {l1, l2, name(30)};
        }
        const bool visa = kind >= 3;
        const int length = kind % 2 ? 44 : 36;
        const QString l1 = (visa ? "V<" : kind % 2 ? "P<" : "I<") + state + name(length - 5);
        const auto [numberCells, optional] = numberAndOptional(7);
        QString l2 = (visa || length == 44 ? withCheck(number) : numberCells) + nationality + withCheck(birth)
            + sex + withCheck(expiry);
        if (visa)
            return {l1, l2 + randomText(rng, rng.bounded(10), length - 28, alnum)};
        if (length == 44) {
            const QString personal = randomText(rng, rng.bounded(2) ? 0 : 5 + rng.bounded(9), 14, alnum);
            l2 += personal.count(u'<') == 14 ? personal + '<' : withCheck(personal);
        } else {
            l2 += optional;
        }
        const QString composite = l2.left(10) + l2.mid(13, 7) + l2.mid(21);
        return {l1, withCheck(composite).right(1).prepend(l2)};
    }

    // Every cell mostly sure with a little noise spread at random; some cells confused with a
    // look-alike or any glyph that may even lead, the printed glyph always keeping some weight; a
    // few cells blurred over several glyphs. A zone is clean, worn or poor throughout.
    static ZonePosteriors noisyPosteriors(const QStringList &printed, QRandomGenerator &rng)
    {
        static constexpr double spreads[3] = {0.0005, 0.003, 0.02};
        static constexpr double confused[3] = {0.005, 0.02, 0.06};
        const int level = rng.bounded(3);
        static const QList<QString> alike
            = {"0OQD", "1IL", "2Z", "5S", "8B3", "6G", "7T", "KX<", "EF", "MN", "UV", "CG", "PR"};
        ZonePosteriors zone;
        for (const QString &line : printed) {
            std::vector<GlyphPosterior> cells;
            for (QChar c : line) {
                const int truth = mrzGlyphIndex(char(c.unicode()));
                GlyphPosterior p;
                float noise = 0;
                for (float &v : p) {
                    v = float(rng.generateDouble() * rng.generateDouble());
                    noise += v;
                }
                const float spread = float(rng.generateDouble() * spreads[level]);
                for (float &v : p)
                    v *= spread / noise;
                float truthWeight = 1 - spread;
                const double roll = rng.generateDouble();
                if (roll < confused[level]) {
                    int other = int(rng.bounded(kMrzGlyphClasses));
                    for (const QString &group : alike) {
                        if (group.contains(c) && rng.bounded(3)) {
                            other = mrzGlyphIndex(char(randomOf(rng, group).unicode()));
                            break;
                        }
                    }
                    const float share = float(0.05 + rng.generateDouble() * 0.85);
                    p[other] += truthWeight * share;
                    truthWeight *= 1 - share;
                } else if (roll < confused[level] * 1.25) {
                    for (int k = 0; k < 3; ++k) {
                        const float share = float(rng.generateDouble() * 0.3);
                        p[rng.bounded(kMrzGlyphClasses)] += truthWeight * share;
                        truthWeight *= 1 - share;
                    }
                }
                p[truth] += truthWeight;
                cells.push_back(p);
            }
            zone.push_back(cells);
        }
        return zone;
    }
};

QTEST_GUILESS_MAIN(ZoneDecoderTest)
#include "zone_decoder_test.moc"

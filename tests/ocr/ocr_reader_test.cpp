#include "mrz/mrz_parser.h"
#include "passport_generator.h"
#include "test_main.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

using mrz::MrzFormat;

Q_DECLARE_METATYPE(PassportDistortion)

namespace {

// One run of the real kelmor-ocr on a file named by its bytes.
struct Run
{
    bool finished = false;
    QProcess::ExitStatus status = QProcess::NormalExit;
    int exitCode = -1;
    QByteArray out, err;
};

// reader: the --reader to ask for; the default one when none.
Run runReader(const QByteArray &nativePath, const char *reader = nullptr)
{
    Run r;
    QProcess p;
    // QProcess would pass the arguments as UTF-8, which cannot carry every file name: the child
    // runs the reader itself with the file name's own bytes.
    const QByteArray program = QFile::encodeName(qEnvironmentVariable("KELMOR_OCR_PATH"));
    QByteArray pathArg = nativePath;
    std::vector<char *> argv {const_cast<char *>(program.constData()), const_cast<char *>("--path"),
        pathArg.data(), const_cast<char *>("--xml"), const_cast<char *>("out.xml")};
    if (reader) {
        argv.push_back(const_cast<char *>("--reader"));
        argv.push_back(const_cast<char *>(reader));
    }
    argv.push_back(nullptr);
    p.setChildProcessModifier([&] {
        ::execv(argv[0], argv.data());
        ::_exit(127);
    });
    p.start(QString::fromUtf8(program), {});
    // A hang shows as a failure, not as a test that never ends.
    r.finished = p.waitForFinished(60000);
    if (!r.finished) {
        p.kill();
        p.waitForFinished();
    }
    r.status = p.exitStatus();
    r.exitCode = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// The eight profile fields of the answer, or nothing when it has no zone.
std::optional<QStringList> fieldsOf(const QByteArray &xml)
{
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QLatin1String("MRZ")) {
            QStringList out;
            for (const char *f :
                {"Country", "LastName", "Name", "DocNumber", "Nationality", "BirthDate", "ExpDate", "Sex"})
                out << r.attributes().value(QLatin1String(f)).toString();
            return out;
        }
    }
    return std::nullopt;
}

// One attribute of the answer's MRZ element; null when the answer has no zone.
QString mrzAttribute(const QByteArray &xml, const char *name)
{
    QXmlStreamReader r(xml);
    while (!r.atEnd())
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QLatin1String("MRZ"))
            return r.attributes().value(QLatin1String(name)).toString();
    return {};
}

QStringList truthOf(const GeneratedPassport &p)
{
    return {p.country, p.lastName, p.name, p.docNumber, p.nationality, p.birthDate, p.expDate, p.sex};
}

int lineCount(const QByteArray &text)
{
    return int(text.trimmed().split('\n').size());
}

// A phone photo with one hard condition, strong, and the light JPEG and noise of a phone.
PassportDistortion phonePhoto()
{
    PassportDistortion d;
    d.pxPerMm = 6.5;
    d.noiseSigma = 4;
    d.jpegQuality = 55;
    d.frameShare = 0.45;
    return d;
}

} // namespace

class OcrReaderTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QByteArray write(const QString &name, const QByteArray &content)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(content);
        return QFile::encodeName(path);
    }

    // The generated phone photo of seed, with the conditions the hard bench set gives it, saved
    // under name (nothing is read when it cannot be saved).
    struct HardPhotoRead
    {
        GeneratedPassport passport;
        bool saved = false;
        Run run;
    };
    HardPhotoRead readHardPhoto(uint seed, const QString &name, const char *reader = nullptr)
    {
        HardPhotoRead read;
        const MrzFormat format = randomFormat(seed);
        const PassportDistortion d = randomHardDistortion(seed, format);
        read.passport = generatePassport(seed, format, d);
        const QString path = m_dir.filePath(QString("%1-%2.jpg").arg(name).arg(seed));
        read.saved = savePassportImage(read.passport, d, path);
        if (read.saved)
            read.run = runReader(QFile::encodeName(path), reader);
        return read;
    }

    // The hard phone photo of seed reads exactly with the earlier, rule-based reader, which was
    // tuned on these photos (the staged reader, now the default, is measured on them by the
    // benchmark beside pictures of other origins, and must only never answer them wrongly).
    void verifyReadsExactly(uint seed, const QString &name)
    {
        const HardPhotoRead read = readHardPhoto(seed, name, "rules");
        QVERIFY(read.saved);
        QVERIFY(read.run.finished);
        QCOMPARE(read.run.exitCode, 0);
        const auto fields = fieldsOf(read.run.out);
        QVERIFY2(fields, read.run.err.constData());
        QCOMPARE(*fields, truthOf(read.passport));
    }

    // The hard phone photo of seed reads exactly or not at all, with a reason.
    void verifyExactOrRefused(uint seed, const QString &name)
    {
        const HardPhotoRead read = readHardPhoto(seed, name);
        QVERIFY(read.saved);
        QVERIFY(read.run.finished);
        QCOMPARE(read.run.exitCode, 0);
        if (const auto fields = fieldsOf(read.run.out))
            QCOMPARE(*fields, truthOf(read.passport));
        else
            QVERIFY2(read.run.err.startsWith("kelmor-ocr: no answer: "), read.run.err.constData());
    }

    // The photo of p, saved as file, reads as its zone or not at all, with a reason.
    void verifyZoneOrRefused(const GeneratedPassport &p, const PassportDistortion &d, const QString &file)
    {
        const QString path = m_dir.filePath(file);
        QVERIFY(savePassportImage(p, d, path));
        const Run r = runReader(QFile::encodeName(path));
        QCOMPARE(r.exitCode, 0);
        if (const auto fields = fieldsOf(r.out))
            QCOMPARE(*fields, truthOf(p));
        else
            QVERIFY2(r.err.startsWith("kelmor-ocr: no answer: "), r.err.constData());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY2(QFile::exists(qEnvironmentVariable("KELMOR_OCR_PATH")), "kelmor-ocr is not built");
    }

    // Photos as travellers take them, one condition at a time at the strong end of its range. Tilt,
    // low resolution, glare (also where it hides the middle of the lines, from which their ends are
    // sought), heavy toner and a coarse JPEG each left the reader without an answer before it
    // handled phone photos; the others guard what it read already.
    void readsPhonePhotos_data()
    {
        QTest::addColumn<uint>("seed");
        QTest::addColumn<int>("format");
        QTest::addColumn<PassportDistortion>("distortion");
        auto row = [](const char *name, uint seed, MrzFormat format, auto change) {
            PassportDistortion d = phonePhoto();
            change(d);
            QTest::newRow(name) << seed << int(format) << d;
        };
        row("tilted 18 degrees", 41, MrzFormat::TD3, [](auto &d) { d.rotationDeg = 18; });
        row("upside down, tilted", 42, MrzFormat::TD3,
            [](auto &d) { d.upsideDown = true, d.rotationDeg = -14; });
        row("4.5 px/mm", 43, MrzFormat::TD3, [](auto &d) { d.pxPerMm = 4.5; });
        row("keystone 9%", 44, MrzFormat::TD3, [](auto &d) { d.keystone = 0.09; });
        row("defocused", 45, MrzFormat::TD3, [](auto &d) { d.blurSigma = 1.4; });
        row("glare over the zone", 146, MrzFormat::TD3,
            [](auto &d) { d.glare = 0.8, d.glareRadiusMm = 9, d.glareCentreMm = QPointF(40, 73); });
        row("glare over the middle of the lines", 160, MrzFormat::TD3,
            [](auto &d) { d.glare = 0.9, d.glareRadiusMm = 5, d.glareCentreMm = QPointF(62, 80); });
        row("shadow", 147, MrzFormat::TD3, [](auto &d) { d.shadow = 0.55; });
        row("security lines", 148, MrzFormat::TD3, [](auto &d) { d.securityLines = 0.8; });
        row("heavy toner", 49, MrzFormat::TD3, [](auto &d) { d.printWeightMm = 0.08; });
        row("light print", 50, MrzFormat::TD3, [](auto &d) { d.printWeightMm = -0.05; });
        row("JPEG 28 and sensor noise", 51, MrzFormat::TD3,
            [](auto &d) { d.jpegQuality = 28, d.noiseSigma = 10; });
        row("TD1 card, tilted", 52, MrzFormat::TD1, [](auto &d) { d.rotationDeg = -12, d.pxPerMm = 7.5; });
    }
    void readsPhonePhotos()
    {
        QFETCH(uint, seed);
        QFETCH(int, format);
        QFETCH(PassportDistortion, distortion);
        const GeneratedPassport p = generatePassport(seed, MrzFormat(format), distortion);
        const QString path = m_dir.filePath(QString(QTest::currentDataTag()).replace(u'/', u'-') + ".jpg");
        QVERIFY(savePassportImage(p, distortion, path));
        const Run r = runReader(QFile::encodeName(path));
        QVERIFY(r.finished);
        QCOMPARE(r.exitCode, 0);
        const auto fields = fieldsOf(r.out);
        QVERIFY2(fields, r.err.constData());
        QCOMPARE(*fields, truthOf(p));
    }

    // Clean scans whose signature's stroke, a few degrees off the zone's lines and a line pitch or
    // two above them, was taken for a third line of the zone: the page then read as no card at all.
    void readsCleanScansBesideASignature_data()
    {
        QTest::addColumn<uint>("seed");
        QTest::newRow("TD2, a stroke 3.9 degrees off") << 66u;
        QTest::newRow("TD2, a stroke 3.5 degrees off") << 181u;
    }
    void readsCleanScansBesideASignature()
    {
        QFETCH(uint, seed);
        const PassportDistortion clean;
        const GeneratedPassport p = generatePassport(seed, randomFormat(seed), clean);
        const QString path = m_dir.filePath(QString("signed-%1.jpg").arg(seed));
        QVERIFY(savePassportImage(p, clean, path));
        const Run r = runReader(QFile::encodeName(path));
        QCOMPARE(r.exitCode, 0);
        const auto fields = fieldsOf(r.out);
        QVERIFY2(fields, r.err.constData());
        QCOMPARE(*fields, truthOf(p));
    }

    // Glare that washes out half of a name's glyph leaves the shape of another behind (the top of
    // an X is a Y, the arm of a K a filler), clearly enough to beat the runner-up: such a cell,
    // under no check digit, must not be read. These phone photos came back with a wrong name.
    void neverReadsHalfWashedOutGlyphs_data()
    {
        QTest::addColumn<uint>("seed");
        QTest::newRow("X under glare, TD3") << 700220u;
        QTest::newRow("filler under glare, TD1") << 700102u;
    }
    void neverReadsHalfWashedOutGlyphs()
    {
        QFETCH(uint, seed);
        verifyExactOrRefused(seed, QStringLiteral("washed"));
    }

    // Photos where the glyphs show less than their best match claims. Blur and heavy toner fill the
    // middle of an H until M's V matches it better, and a filler until it looks like K; glare
    // hiding a line's end let the cells past it be scored on the last pixels of the strip (a TD3
    // name read with "CC" on its end); a glare spot wide enough to fade all the cells nearby hid
    // that an L read as E was faint (the name came back as "EIAM").
    void refusesWhatThePhotoDoesNotShow_data()
    {
        QTest::addColumn<uint>("seed");
        QTest::newRow("H blurred into M") << 1500030u;
        QTest::newRow("filler blurred into K") << 3100289u;
        QTest::newRow("cells past a line's end under glare") << 2100145u;
        QTest::newRow("L under a wide glare spot") << 3100065u;
        // Two cells of a document number read O where 0 is printed: the two swaps cancel in the
        // check digit, and each led by less than a near tie.
        QTest::newRow("O for 0 twice in a document number") << 4100117u;
        // A green security line across the top of HORVATH's H drew M's middle strokes: M led H by
        // 0.098, and the page's print showed the name parted and the H unsure.
        QTest::newRow("M drawn by coloured print over an H") << 45100089u;
        QTest::newRow("1 taken for T by the check, 0 for O twice") << 900159u;
        // A security line across a name's O drew Q's tail; three 0s of the number read O.
        QTest::newRow("Q's tail drawn by a security line, O for 0 thrice") << 5100040u;
        // Upside down at a slant, the placement with the hidden cell at the other end sees every 0
        // of the number wider, as O; four such swaps cancel in its check, and the placement before
        // it, whose checks held too, read 0s.
        QTest::newRow("O for 0 four times in one placement") << 2100127u;
        // A card's name line lengthened at its own left end (to the zone's length from the ends
        // found on it alone), under glare, read PAPADOPOULOS's P as F by 0.15 with every check
        // holding.
        QTest::newRow("P read F on a line lengthened on its own") << 3100160u;
        // Of the placements tried for a line's hidden end, one a cell off held its checks through
        // one corrected cell.
        QTest::newRow("a placement a cell off") << 900120u;
        // A card's 36 cells read on a passport's zone whose right part glare hides: the expiry
        // date and its check held by chance over faint cells, its name ended in fillers.
        QTest::newRow("two faint cells under one check") << 700286u;
        // A placement a cell off puts the name's first letter out of the zone and blank paper at
        // its end, which is no filler.
        QTest::newRow("blank cells past a name taken for fillers") << 3100124u;
        // Scored all at the setting that shows them best, a Z under glare led by a 7 read T among
        // the letters, and an E whose arms glare took away read L by a wide lead: where that
        // setting ranks the leading letters otherwise than each glyph's own best does, the cell
        // keeps its closer scores.
        QTest::newRow("Z read T at one setting") << 1500054u;
        QTest::newRow("E read L at one setting") << 2100167u;
        // Heavy toner and blur fill an H's narrow inside: M's V fills the upper half, W's the lower.
        // Each class at a height of its own read NOAM for NOAH; on the line's height alone W led H
        // in SCHMIDT by 0.05.
        QTest::newRow("H read M at a height of its own") << 7100015u;
        QTest::newRow("H read W under heavy toner") << 2100116u;
        // An I's window holding the foot of the A beside it matched L far better than any other
        // glyph, though only at 0.738: MARLA for MARIA.
        QTest::newRow("I read L from a neighbour's foot") << 9100072u;
        // Glare fading the top of a 0 leaves a U, and U has 0's check value: 113U39 for 113039,
        // U leading 0 by 0.059 with every check holding.
        QTest::newRow("0 read U, the check blind to it") << 9100296u;
        // Under glare a 3 of the expiry date matched 5 best, and the check held once a clear 3 of
        // the same date was overruled to 1: 350711 for 330731.
        QTest::newRow("a correction making up for a faded cell") << 12100161u;
        // Glare fading the foot of an I leaves a T that leads I by 0.13 to 0.14: ROSST, STLVA.
        QTest::newRow("I read T under glare, TD1") << 14100151u;
        QTest::newRow("I read T under glare, TD3") << 14100214u;
        // Two digits read 5 off cancel in any check: 760173 for 260123, the first 7 leading 2 by
        // 0.005.
        QTest::newRow("2 read 7 twice in one date") << 13100266u;
        // Glare fading the foot of an E leaves an F that matches at 0.879, leading E by 0.071:
        // FLENA for ELENA.
        QTest::newRow("E read F under glare") << 16100002u;
        // Glare fading the foot of a Z and the lower half of its stroke leaves a T that matches at
        // 0.863, leading Z by 0.033: THOU for ZHOU.
        QTest::newRow("Z read T under glare") << 33100043u;
        // Deep in a glare spot the last cells of JAKOB matched every glyph within 0.2 of the best,
        // and the print above the zone, read sharpened, showed JAKOS: a name settled by the print
        // alone where the cells say next to nothing.
        QTest::newRow("printed name misread where glare leaves the cells matching any glyph") << 27100064u;
        // Two cells of a TD2 number read O by 0.061 and 0.024 where 0 is printed: 7O8O474, the two
        // swaps weighed 3 and 7 cancelling in the check.
        QTest::newRow("O for 0 twice, each only just past a near tie") << 15100235u;
        // Two 0s of a number read O by 0.081 and 0.060, past every tie, at 4.3 px/mm where a 0 of
        // the dates read O by 0.010: 3O18KWO for 3018KW0, the two swaps cancelling in the check.
        QTest::newRow("O for 0 twice where the zone leans every 0 towards O") << 20100028u;
        // Glare fading a U's left upright leaves a J that led it by 0.135 at 0.82 in a surname's
        // second word: MJELLER for MUELLER.
        QTest::newRow("J for U where the name refutes it") << 22100232u;
        // A security line across a faded T drew an I's foot: I led T by 0.077, plainly, in TOMAS.
        QTest::newRow("I for T where the name refutes it") << 24100088u;
        // The edge of a glare spot took an I's foot alone, the rest of the cell keeping 0.79 of the
        // contrast around: T led I by 0.084, its strokes seemingly plain, in OLIVIA.
        QTest::newRow("T for I at a glare spot's edge where the name refutes it") << 27100009u;
        // The print above the zone misread where the zone's own cells were in doubt: blur leaves
        // Tesseract in doubt between the same round glyphs (NOUYEN for NGUYEN, the G of the print
        // read O), and an 8 read S keeps every check digit (S counts 28 in a check, 8 counts 8).
        QTest::newRow("printed G read O where the zone's cell may show either") << 30100194u;
        QTest::newRow("printed 8 read S, which no check digit tells apart") << 25100243u;
        // The print settled a number whose O the zone had read D; the name beside it showed ZDE for
        // ZOE, a D the decoder thought plain.
        QTest::newRow("D for O in the name beside a number whose O the print showed read D") << 38100172u;
        // Letters the decoder thought plain that stand for another the page's print shows: glare
        // fading an E's foot (MUELLFR, F leading by 0.07), an I's upright left as Z's diagonal
        // (MARZA, by 0.039), an I's foot faded (FATTMA, T leading by 0.12).
        QTest::newRow("F for E where the page prints the E") << 47100100u;
        QTest::newRow("Z for I where the page prints the I") << 47100015u;
        QTest::newRow("T for I where the page prints the I") << 45100179u;
        // Glare hid the first ten cells of a passport's lines, and the cells put back there at the
        // pitch of the part seen straddled the glyphs: 933 for 751, matching at 0.48 to 0.69, the
        // three swaps weighed 7, 3 and 1 cancelling in the check.
        QTest::newRow("cells put back under glare, read poorly, their check holding by chance") << 57100123u;
        // A security line across a filler faded by glare drew K's upright: KIMK<IVAN for KIM<<IVAN,
        // the K leading by 0.15 at 0.19 of the contrast around.
        QTest::newRow("K for a faded filler crossed by a security line") << 59100100u;
        // A security line across a filler after a card's number drew a K, which counts 0 in the
        // check as the filler does: 207685<<K for 207685<<<.
        QTest::newRow("a letter after the fillers that end a number") << 48100058u;
    }
    void refusesWhatThePhotoDoesNotShow()
    {
        QFETCH(uint, seed);
        verifyExactOrRefused(seed, QStringLiteral("unseen"));
    }

    // Hard phone photos of the bench's kind (seed, format and conditions as it draws them) that the
    // reader once got wrong or left without an answer, each group with what had gone wrong.
    void readsHardPhonePhotos_data()
    {
        QTest::addColumn<uint>("seed");
        // Glare whose edge crosses a line leaves half of each glyph there far fainter than the other
        // half (E's foot fades and F matches better). These phone photos were refused with "name not
        // certain" before the light was evened out across each line.
        QTest::newRow("uneven light: TD2 under the edge of a glare spot") << 900008u;
        QTest::newRow("uneven light: TD1 under the edge of a glare spot") << 900116u;

        // A glare spot across the middle of a small zone splits every line into pieces further apart
        // than a few characters, each too short to pass for a line. These phone photos had "no
        // machine-readable zone found".
        QTest::newRow("split by glare: TD2, tilted 12 degrees") << 3100144u;
        QTest::newRow("split by glare: TD3, upside down") << 3100174u;

        // A glare spot near the end of a passport's text parts it from the run of fillers that ends
        // each line: two lines found as one thick block did not take the thin pieces beyond the spot,
        // and the line's ends were sought no further than a glyph's width past a gap. And a card's two
        // lines joined into a block beside its third found as a thin bar were read as a two-line zone.
        QTest::newRow("across a glare spot: fillers beyond the spot, TD3") << 900012u;
        QTest::newRow("across a glare spot: fillers beyond the spot, tilted TD3") << 5100074u;
        QTest::newRow("across a glare spot: card, third line apart from the block") << 5100249u;
        // A card's three lines joined into one block make a bar only about six times as long as it
        // is thick, and a slant shortens it further: such blocks were passed over before they were
        // split into lines. These phone photos had "no machine-readable zone found".
        QTest::newRow("card's block: tilted 17 degrees, security print") << 7100162u;
        QTest::newRow("card's block: 4 px/mm, keystone") << 7100209u;
        // Hatching behind the zone joins its lines into one block, and the count of edges along each
        // row waves across the top of every line: a line's rows were taken only as far as the count
        // fell steadily from its peak, so a wave left a line a row or two high and the block was not
        // split. These phone photos had "no machine-readable zone found".
        QTest::newRow("hatched block: card, tilted, upside down") << 16100116u;
        QTest::newRow("hatched block: card, cross-hatched") << 14100024u;
        // Blur widens each line's rows until two lines of a block stand barely more than a line's
        // height apart (1.14), which was taken for no pair of lines.
        QTest::newRow("blurred block: TD3 upside down, lines nearly meeting") << 10100004u;
        // Glare and security print can run one of a card's lines into its neighbours (a band three
        // lines tall) or tilt it away from the other two, and its cells were then sampled across
        // the lines. These phone photos had "the zone is too unclear" and "issuing state not
        // certain".
        QTest::newRow("odd line: a card's middle line three lines tall") << 25100014u;
        QTest::newRow("odd line: a card's middle line 4 degrees off the others") << 2100087u;
        // A line glare hides the most of was drawn on across the glare in its own direction, which
        // over the part seen was off the other line's by 0.75 degrees and more, and its cells past
        // the spot ran off the glyphs. These phone photos had "name not certain" and "the zone is
        // too unclear".
        QTest::newRow("partly seen line: TD2, the given names under glare") << 9100009u;
        QTest::newRow("partly seen line: TD3, a twentieth of the second line seen") << 19100171u;
        // A glare spot over both lines of a passport parts each line where the zone's rough lines
        // ran on across it: the lines were taken to end at the spot, and the cells of a whole line
        // were drawn over the part on one side. These phone photos had "issuing state not certain"
        // and "final check digit not certain".
        QTest::newRow("glare over every line: TD3, both lines ending at the spot") << 1500156u;
        QTest::newRow("glare over every line: TD3, each line seen on the other side") << 23100037u;
        // The same, where one line is first seen across the spot and then, measured again, ends at
        // it: "name not certain".
        QTest::newRow("glare over every line: TD3, one line cut short when measured again") << 2100174u;

        // After a name's given names only fillers follow: a glare spot over that run fades fillers
        // until another glyph matches them as well, and the name was refused.
        QTest::newRow("faded fillers: TD3") << 5100284u;
        QTest::newRow("faded fillers: TD1") << 5100064u;
        // Deep in a glare spot a cell keeps little contrast, and its glyph matches worse than a faded
        // cell was trusted at, however far it leads every other glyph: the fillers after JEAN led K by
        // 0.27. These phone photos were refused with "name not certain".
        QTest::newRow("faded fillers: first two after the name, TD1") << 900062u;
        QTest::newRow("faded fillers: second after the name, TD3") << 1500190u;
        // A faded filler that stays the best glyph a pixel to either side, leading K by 0.13 to 0.25
        // at a fifth of the contrast around it or less.
        QTest::newRow("faded fillers: steady, after the given name, TD1") << 900180u;
        QTest::newRow("faded fillers: steady, after the given name, TD3") << 1500032u;
        QTest::newRow("faded fillers: steady, deep in the spot, TD3") << 1500097u;

        // Some look-alikes are only ever confused one way: blur and glare blot out D's corners or E's
        // foot, they do not draw them, so O over D or E over F by a small lead is what was printed.
        // These phone photos were refused with "name not certain".
        QTest::newRow("one-way lead: O over D, TD3") << 900184u;
        QTest::newRow("one-way lead: E over F, TD3") << 1500169u;
        // The reverse: glare fading a U's left upright leaves a J, which led it by 0.045 where U was
        // printed, so J over U under no check needs the wide lead. This phone photo was answered
        // with ZHOJ for ZHOU.
        QTest::newRow("one-way lead: not J over U, TD3") << 8100188u;
        // Glare fading an I's foot leaves a T; it never draws one. In a faded cell an I that leads T
        // by 0.064 counted for half that, and AIKO was refused with "name not certain".
        QTest::newRow("one-way lead: faded I over T, TD3") << 19100037u;
        // And the other way: a faded T barely ahead of I where the name is far likelier with I is
        // an I that lost its foot (DMITRT). This phone photo was refused with "name not certain".
        QTest::newRow("one-way lead: faded T where the name has I, TD3") << 21100086u;

        // A name's letter that leads a look-alike by less than the margin a cell under no check
        // needs, where the word with the look-alike would be no name anyone bears (AIKD, WDJCIK,
        // JOHANSSDN, ERTKSSON): read, as any reader of names would. These phone photos were refused
        // with "name not certain".
        QTest::newRow("a name settles it: O or D, TD2") << 900154u;
        QTest::newRow("a name settles it: O or D, TD1") << 1500115u;
        QTest::newRow("a name settles it: O or D, TD3") << 7100200u;
        QTest::newRow("a name settles it: I or T, TD3") << 900176u;
        // Under glare, a letter of a name or a country code that leads by half the lead a faded cell
        // needs is read where the name or the list of codes settles it against every glyph within
        // that lead. These phone photos were refused with "name not certain" and "issuing state not
        // certain".
        QTest::newRow("a name settles it: faded L, TD1") << 5100186u;
        QTest::newRow("a name settles it: faded A, TD3") << 900049u;
        QTest::newRow("the codes settle it: faded C, TD1") << 7100178u;

        // A name's I whose whole-glyph lead over T (or Z) is small, because blur and glare soften the
        // foot serif, while the ink where the two glyphs differ still shows plainly which one is
        // printed: read, not refused. These phone photos were refused with "name not certain".
        QTest::newRow("strokes settle it: I or T, TD3") << 700047u;
        QTest::newRow("strokes settle it: I or T, TD2") << 700081u;
        QTest::newRow("strokes settle it: I or Z, TD1") << 700109u;

        // A name is under no check digit, but the page prints it above the zone for people to read:
        // where glare or blur leave a name's cells in doubt, that print settles them if it shows the
        // name as read wherever the cells are certain, and at each doubtful cell one of the glyphs
        // the cell matches nearly as well. These phone photos were refused with "name not certain".
        QTest::newRow("the printed name settles it: faded T or I, TD1") << 700180u;
        QTest::newRow("the printed name settles it: faded I or T, blurred, TD2") << 900046u;
        QTest::newRow("the printed name settles it: a filler read K and an O read Q, TD3") << 14100187u;
        // The page prints the document number, the nationality and the dates too: where blur leaves
        // their look-alikes in doubt, the print settles them if Tesseract is sure of each glyph that
        // chooses between them and every check digit holds with the printed values. These phone
        // photos were refused with "document number not certain", "nationality not certain" and
        // "birth date not certain".
        QTest::newRow("the printed number settles it: H, 0 and 2 in doubt, TD3") << 10100048u;
        QTest::newRow("the printed nationality settles it") << 10100078u;
        QTest::newRow("the printed date settles it: birth date") << 10100075u;
        // Glare over one end of the top line: the page above it, read only as wide as the line was
        // seen, lost the surname and the number in its top corner.
        QTest::newRow("the printed name settles it: the top line's end under glare") << 11100153u;
        QTest::newRow("the printed name settles it: the top line's end under glare, TD2") << 1500198u;
        // Small and blurred, the page's print is read by Tesseract only once sharpened harder and
        // shown larger.
        QTest::newRow("the printed name settles it: 4 px/mm, blurred 1.3 px") << 10100221u;
        QTest::newRow("the printed number settles it: 5 px/mm, blurred 1.2 px") << 15100235u;

        // Each glyph scored at a blur, a view and a shift of its own brings the runner-up close to a
        // clear winner (R to A, I to Z); scored all at the setting that shows the cell best, the two
        // part. These phone photos were refused with "name not certain".
        QTest::newRow("one setting: TD3") << 1500011u;
        QTest::newRow("one setting: TD2") << 1500168u;
        QTest::newRow("one setting: TD1") << 900064u;

        // A window placed at the height where some glyph matches best favours that glyph: a blurred
        // H under heavy toner matched M better a pixel lower than H did on the line. These phone photos
        // were refused with "name not certain".
        QTest::newRow("baseline: H of SCHMIDT and SOPHIE, TD3") << 5100089u;
        QTest::newRow("baseline: H of SCHMIDT, TD3") << 900182u;
        QTest::newRow("baseline: TD1") << 900150u;

        // Two 0s of a document number read O would cancel in its check: the 0s are only believed when
        // the O reading loses a near tie in the cell or over the rest of it. The round glyphs asked
        // 0.08 there; scored all at one setting a near tie tells them apart as it does the others.
        // These phone photos were refused with "document number not certain".
        QTest::newRow("zeros: TD2") << 5100045u;
        QTest::newRow("zeros: TD3") << 5100094u;
        // Where a printed O never lets 0 come close, two 0s that each lead O by less than a near tie
        // (0.045 and 0.059 on the first photo) are what was printed. These phone photos were refused
        // with "document number not certain".
        QTest::newRow("zeros: 0 leads O, TD3") << 900198u;
        QTest::newRow("zeros: 0 leads O, TD2") << 7100228u;
        // Every 0 of these zones, the dates' too, matches O about as well as 0 or better: a 0 in
        // the number that looks less like O than the dates' zeros do is a 0.
        QTest::newRow("zeros: less like O than the dates' zeros, TD3") << 2100185u;
        QTest::newRow("zeros: less like O than the dates' zeros, twice, TD3") << 5100231u;
        // Two such 0s side by side, each scored to lead O by just what the zone's lean asks, held the
        // number by exactly the margin a check asks, and a rounding put it short. These phone photos
        // were refused with "document number not certain".
        QTest::newRow("zeros: two leading O by the zone's lean, TD3") << 1300117u;
        QTest::newRow("zeros: two leading O by the zone's lean, TD1") << 11100093u;

        // Glare over the sex cell left its weaker half at 0.08 of the contrast around, and a faded
        // cell's glyph must lead by more the fainter it is: M led X by 0.2, a lead no misread sex
        // glyph comes near. These phone photos were refused with "sex not certain".
        QTest::newRow("faded sex: M under glare, TD2") << 54100082u;
        QTest::newRow("faded sex: F under glare, TD1") << 15100099u;
        // Under glare too, the sex glyph matched below the 0.75 a cell under no check asks (M at 0.70,
        // leading X by 0.18).
        QTest::newRow("faded sex: M matching poorly, TD3") << 57100075u;

        // Security print beside the zone runs the found lines on by several glyphs' width: the first
        // photo's lines held 48.8 cells at the glyph pitch. Only four extra were ever cut back; these
        // phone photos were refused with "the zone is too unclear".
        QTest::newRow("security print: TD3") << 900082u;
        QTest::newRow("security print: TD3, tilted 19 degrees") << 900187u;
        // Security print beside one line only runs that line on, and the outermost ends of all then
        // lengthened the other: its middle read as garbage. These phone photos were refused with
        // "issuing state not certain" and "the zone is too unclear".
        QTest::newRow("security print: one line run on at the right, TD3") << 3100288u;
        QTest::newRow("security print: one line run on at the left, TD3") << 3100165u;
        QTest::newRow("security print: one line run on by three cells, tilted 19 degrees") << 7100250u;

        // Glare over one end of a zone can hide a third of every line, so the ink found holds far
        // fewer cells than the line: the hidden cells are put back at that end. These phone photos
        // were refused, read as a shorter line or with every cell shifted.
        QTest::newRow("hidden end: 14 cells hidden at the right") << 700009u;
        QTest::newRow("hidden end: 12 cells hidden at the left") << 700257u;
        // Glare and the fillers after a short name can hide half a passport's line: these phone
        // photos showed 22.7 and 23.3 of 44 cells and were refused, read as a card's 36.
        QTest::newRow("hidden end: 21 cells hidden at the right") << 900128u;
        QTest::newRow("hidden end: 21 cells hidden at the right, under security print") << 900123u;
        // Put back with the pitch of the part seen, the hidden cells drift where the page is
        // photographed at a slant: on the first photo the line's last glyph, past the glare, fell a
        // cell and a half short of the end so found. These phone photos were refused.
        QTest::newRow("hidden end: 19 cells at a slant, TD3") << 900171u;
        QTest::newRow("hidden end: at a slant, TD2") << 900156u;
        // Glare hid 18 of a card's 30 cells; put back with the pitch of the 12 seen, every placement
        // fell a cell short of the line's start. This phone photo was refused as "the zone is too
        // unclear".
        QTest::newRow("hidden end: a cell further out than the ends seen") << 5100263u;
        // A glare spot at the middle of a line leaves specks of ink there: the line sought out from
        // its middle ended a glyph's width from where it set out. This phone photo had "no
        // machine-readable zone found".
        QTest::newRow("glare at a line's middle") << 16100175u;
        // The zone's last check digit off the page's edge (it matched nothing above 0.24): the
        // check that settles it gave up no glyph that was seen, and the photo was refused as "the
        // zone is too unclear".
        QTest::newRow("last check digit off the page") << 20100230u;
        // Tesseract left out the I that ends OSEI in the page's print: the print of the name, which
        // settles the zone's doubtful N of IVAN, did not fit the zone's cells, and the photo had
        // "name not certain".
        QTest::newRow("printed name short of the I that ends a word") << 12100219u;
        // The F of ZAF led E by 0.067, less than a glyph with more strokes must lead its look-alike,
        // but ZAE is no code. The photo had "issuing state not certain".
        QTest::newRow("a look-alike that makes the country code no code") << 20100236u;
        // The second O of OKAFOR matched D nearly as well, and only the print shown larger than
        // before (42 px, a little sharpened) showed it with Tesseract sure of the O.
        QTest::newRow("a fourth look at the print") << 17100088u;
        // Glare left the O of the issuing state UTO at 0.19 of the contrast around, where the
        // nationality read UTO plainly: the photo had "issuing state not certain".
        QTest::newRow("issuing state faint, read as the nationality") << 43100047u;
        // A 0 the zone's lean towards O showed as a 0 is scored to lead O by just what a 0 must
        // to be believed, and was found a rounding short: the number was in doubt.
        QTest::newRow("a 0 the zone's lean shows") << 5100134u;
        // Glare left the filler after VIKTOR at 0.17 of the contrast around, K matching 0.08
        // less: the photo had "name not certain".
        QTest::newRow("a faded filler the name settles") << 24100023u;
        // The print showed the zone's D of DERG a B; the D of the nationality NLD, read plainly,
        // matched B nearly as well, but NLB is no code.
        QTest::newRow("a misread the print shows, where it would make a code no code") << 40100207u;
        // The 2s of 452225 led Z by 0.04 and more, which no printed Z comes near; another reading
        // with Zs there kept the check holding, and the number was in doubt.
        QTest::newRow("2 leading Z where another reading holds") << 36100259u;
        // Dense coloured security print across the whole zone, as dark as the ink in grey levels:
        // the photos had "the zone is too unclear" until the zone was read again with coloured
        // print lifted towards the paper.
        QTest::newRow("coloured security print: TD3") << 43100094u;
        QTest::newRow("coloured security print: TD1") << 44100112u;
        // The R of DER led A by 0.036 where a cell whose glyph shifts with the window needs 0.045;
        // a printed A is never beaten so by R: "name not certain".
        QTest::newRow("R over A") << 22100081u;
        // Likewise N over M, H over M, B over R or D and E over Z, none of which beat a printed M,
        // R, D or Z on the hard photos measured: the B of BAKER led R by 0.022, and the photo had
        // "name not certain".
        QTest::newRow("B over R") << 11100095u;
    }
    void readsHardPhonePhotos()
    {
        QFETCH(uint, seed);
        verifyReadsExactly(seed, QStringLiteral("hard"));
        verifyExactOrRefused(seed, QStringLiteral("hard"));
    }

    // The name printed above the zone settles the zone's doubtful cells, never one the zone shows
    // plainly: a page that prints ZOE QUENTIN over a zone of ZOE QUINTIN, under the glare that leaves
    // the T in doubt, gets the zone's name or no answer.
    void neverTakesAPrintedNameTheZoneContradicts()
    {
        const uint seed = 700180;
        const MrzFormat format = randomFormat(seed);
        const PassportDistortion d = randomHardDistortion(seed, format);
        QStringList zone = generatePassport(seed, format, d).mrzLines;
        QVERIFY(zone[2].startsWith(QLatin1String("FISCHER<<ZOE<QUENTIN<")));
        zone[2].replace(QLatin1String("QUENTIN"), QLatin1String("QUINTIN"));
        const GeneratedPassport p = generatePassportWithZone(seed, format, d, zone);
        verifyZoneOrRefused(p, d, QStringLiteral("printed-name-differs.jpg"));
    }

    // A passport's name that runs nearly to the end of its 44 cells, under glare that hides the
    // last ones of both lines: the ink left looks like a card's 36 cells, and read as one the name
    // would lose its end with every check digit holding.
    void neverCutsANameShortUnderGlare()
    {
        QStringList zone = mrzLinesWithNumber(62, MrzFormat::TD3, QStringLiteral("L898902C3"));
        const QString name = QStringLiteral("PAPADOPOULOS<HOHENZOLLERN<<MARIA<SOPHIE");
        zone[0] = zone[0].left(5) + name + QString(39 - name.size(), u'<');
        PassportDistortion d = phonePhoto();
        d.glare = 0.95;
        d.glareRadiusMm = 11;
        d.glareCentreMm = QPointF(115, 80);
        const GeneratedPassport p = generatePassportWithZone(62, MrzFormat::TD3, d, zone);
        verifyZoneOrRefused(p, d, QStringLiteral("long-name.jpg"));
    }

    // A personal number, optional data or document type that cannot be read for certain no longer
    // costs the whole answer: no profile takes them, so they are left empty and named in "Unsure".
    // The second photo's personal number came back wrong with its check digits holding: glare hid
    // two of its cells, and a check cannot tell 1 from B, L or V.
    void leavesOutUncertainFieldsNoProfileTakes_data()
    {
        QTest::addColumn<uint>("seed");
        QTest::newRow("personal number, faint") << 900040u;
        QTest::newRow("personal number, two cells under glare") << 900077u;
    }
    void leavesOutUncertainFieldsNoProfileTakes()
    {
        QFETCH(uint, seed);
        const HardPhotoRead read = readHardPhoto(seed, QStringLiteral("unsure"));
        QVERIFY(read.saved);
        const Run &r = read.run;
        QCOMPARE(r.exitCode, 0);
        const auto fields = fieldsOf(r.out);
        QVERIFY2(fields, r.err.constData());
        QCOMPARE(*fields, truthOf(read.passport));
        QCOMPARE(mrzAttribute(r.out, "Unsure"), QStringLiteral("personal number"));
        QCOMPARE(mrzAttribute(r.out, "PersonalNumber"), QString(""));
        QCOMPARE(r.err, QByteArray("kelmor-ocr: left out as not certain: personal number\n"));
    }

    // The check digits printed belong to a number that differs from the printed one by two
    // look-alike swaps: the print says one thing, the digits another. Neither may come back.
    void refusesLookAlikeSwaps_data()
    {
        QTest::addColumn<QString>("printed");
        QTest::addColumn<QString>("checked");
        QTest::newRow("5/S and 8/B") << "B72Z56U80"
                                     << "872ZS6U80";
        QTest::newRow("5/S and 8/B, twice") << "Z435X588N"
                                            << "Z43SX5B8N";
        QTest::newRow("5/S and 0/O") << "T56B08X3"
                                     << "TS6BO8X3";
        QTest::newRow("8/B and I/1") << "L8988I4C2"
                                     << "LB98814C2";
        QTest::newRow("2/Z and 0/O") << "X2G10S5O7"
                                     << "XZG1OS5O7";
    }
    void refusesLookAlikeSwaps()
    {
        QFETCH(QString, printed);
        QFETCH(QString, checked);
        QStringList zone = mrzLinesWithNumber(61, MrzFormat::TD3, checked);
        zone[1].replace(0, printed.size(), printed);
        PassportDistortion d = phonePhoto();
        d.blurSigma = 0.6;
        const GeneratedPassport p = generatePassportWithZone(61, MrzFormat::TD3, d, zone);
        const QString path = m_dir.filePath(QString(QTest::currentDataTag()).replace(u'/', u'-') + ".jpg");
        QVERIFY(savePassportImage(p, d, path));
        const Run r = runReader(QFile::encodeName(path));
        QCOMPARE(r.exitCode, 0);
        const auto fields = fieldsOf(r.out);
        QVERIFY2(!fields, qPrintable(fields ? fields->join('|') : QString()));
        QVERIFY2(r.err.startsWith("kelmor-ocr: no answer: "), r.err.constData());
        QCOMPARE(lineCount(r.err), 1);
    }

    // TD1 and TD2 numbers longer than nine characters go on in the optional data.
    void readsLongDocumentNumbers_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("number");
        QTest::newRow("TD1, 12 characters") << int(MrzFormat::TD1) << "D23145890734";
        QTest::newRow("TD1, 10 characters") << int(MrzFormat::TD1) << "AB12345678";
        QTest::newRow("TD2, 11 characters") << int(MrzFormat::TD2) << "X9876543210";
    }
    void readsLongDocumentNumbers()
    {
        QFETCH(int, format);
        QFETCH(QString, number);
        const QStringList zone = mrzLinesWithNumber(72, MrzFormat(format), number);
        QVERIFY(mrz::parseMrz(zone));
        QCOMPARE(mrz::parseMrz(zone)->documentNumber, number);
        PassportDistortion d;
        d.rotationDeg = 3;
        d.noiseSigma = 3;
        const GeneratedPassport p = generatePassportWithZone(72, MrzFormat(format), d, zone);
        const QString path = m_dir.filePath(QString(QTest::currentDataTag()).replace(u'/', u'-') + ".jpg");
        QVERIFY(savePassportImage(p, d, path));
        const Run r = runReader(QFile::encodeName(path));
        const auto fields = fieldsOf(r.out);
        QVERIFY2(fields, r.err.constData());
        QCOMPARE(fields->at(3), number);
        QCOMPARE(*fields, truthOf(p));
    }

    // Every failure is one line of the reader's own on stderr and a non-zero exit; large files are
    // refused before they are read.
    void badFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        QByteArray png = "\x89PNG\r\n\x1A\n";
        QTest::newRow("PNG with a broken chunk") << "chunk.png"
                                                 << png
                + QByteArray(
                    "\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x00\0\0\0\x01\x02\x03\x04\0\0\0\x04gAM\xc1", 41)
                                                 << "could not be decoded";
        QTest::newRow("HEIC cut short") << "cut.heic"
                                        << QByteArray("\0\0\0\x18"
                                                      "ftypheic\0\0\0\0mif1heic\0\0\0\x20meta",
                                               32)
                                        << "is not a readable HEIC image";
        QTest::newRow("unknown type")
            << "notes.jpg" << QByteArray("GIF89a....") << "is not a JPEG, PNG or HEIC image";
        QTest::newRow("folder") << "folder.png" << QByteArray("mkdir") << "is not a file";
        QTest::newRow("1 GB of JPEG") << "huge.jpg" << QByteArray("huge") << "too large";
    }
    void badFiles()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        QByteArray path;
        if (content == "mkdir") {
            path = QFile::encodeName(m_dir.filePath(name));
            QVERIFY(::mkdir(path.constData(), 0700) == 0);
        } else if (content == "huge") {
            // Sparse: a gigabyte that takes no disk and must not be read into memory.
            path = write(name, "\xFF\xD8\xFF\xE0");
            QVERIFY(::truncate(path.constData(), 1LL << 30) == 0);
        } else {
            path = write(name, content);
        }
        const Run r = runReader(path);
        QVERIFY(r.finished);
        QCOMPARE(r.status, QProcess::NormalExit);
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(lineCount(r.err), 1);
        QVERIFY2(r.err.startsWith("kelmor-ocr: "), r.err.constData());
        QVERIFY2(QString::fromUtf8(r.err).contains(reason), r.err.constData());
    }

    // A file name that is not UTF-8 still names the file.
    void readsFileWithNonUtf8Name()
    {
        PassportDistortion d;
        const GeneratedPassport p = generatePassport(81, MrzFormat::TD3, d);
        const QString plain = m_dir.filePath("plain.jpg");
        QVERIFY(savePassportImage(p, d, plain));
        const QByteArray latin1 = QFile::encodeName(m_dir.path()) + "/caf\xe9-pass\xff.jpg";
        QVERIFY(::rename(QFile::encodeName(plain).constData(), latin1.constData()) == 0);
        const Run r = runReader(latin1);
        QCOMPARE(r.exitCode, 0);
        const auto fields = fieldsOf(r.out);
        QVERIFY2(fields, r.err.constData());
        QCOMPARE(*fields, truthOf(p));
    }

    // Mutated JPEG, PNG and HEIC files, with a fixed seed: no crash, no hang, and at most one line
    // on stderr whatever the file holds.
    void survivesMutatedFiles()
    {
        PassportDistortion d;
        d.pxPerMm = 4;
        d.noiseSigma = 3;
        const GeneratedPassport p = generatePassport(91, MrzFormat::TD1, d);
        QList<QByteArray> originals;
        for (const char *ext : {"jpg", "png", "heic"}) {
            PassportDistortion e = d;
            e.jpegQuality = QByteArray(ext) == "png" ? -1 : 70;
            const QString path = m_dir.filePath(QString("seed.") + ext);
            QVERIFY(savePassportImage(p, e, path));
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            originals << f.readAll();
        }
        QRandomGenerator rng(20240611);
        constexpr int kMutations = 240;
        int failures = 0;
        for (int i = 0; i < kMutations; ++i) {
            QByteArray data = originals[i % 3];
            switch (rng.bounded(4)) {
            case 0: // flipped bytes, mostly in the headers where parsers trust lengths
                for (int k = 1 + rng.bounded(8); k > 0; --k)
                    data[rng.bounded(std::min<int>(data.size(), rng.bounded(2) ? 512 : data.size()))]
                        = char(rng.generate());
                break;
            case 1: // cut anywhere
                data.truncate(rng.bounded(data.size()));
                break;
            case 2: // a run of bytes overwritten with 0xFF or 0
                data.replace(rng.bounded(data.size()), 64, QByteArray(64, rng.bounded(2) ? '\xFF' : '\0'));
                break;
            default: // a block repeated
            {
                const int at = rng.bounded(data.size() / 2);
                data.insert(at, data.mid(at, 1 + rng.bounded(4096)));
            }
            }
            const QByteArray path
                = write(QString("fuzz%1.%2").arg(i).arg(QStringList {"jpg", "png", "heic"}[i % 3]), data);
            const Run r = runReader(path);
            QVERIFY2(r.finished, qPrintable(QString("mutation %1 hangs").arg(i)));
            QVERIFY2(r.status == QProcess::NormalExit, qPrintable(QString("mutation %1 crashes").arg(i)));
            QVERIFY2(r.exitCode == 0 || r.exitCode == 1,
                qPrintable(QString("mutation %1 exits %2").arg(i).arg(r.exitCode)));
            QVERIFY2(r.err.isEmpty() || lineCount(r.err) == 1,
                qPrintable(QString("mutation %1: %2").arg(i).arg(QString::fromUtf8(r.err))));
            failures += r.exitCode != 0;
        }
        // The run means something only when most mutations reach the decoders' error paths.
        QVERIFY(failures > kMutations / 3);
    }
};

KELMOR_TEST_MAIN(OcrReaderTest)
#include "ocr_reader_test.moc"

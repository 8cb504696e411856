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

Run runReader(const QByteArray &nativePath)
{
    Run r;
    QProcess p;
    // QProcess would pass the arguments as UTF-8, which cannot carry every file name: the child
    // runs the reader itself with the file name's own bytes.
    const QByteArray program = QFile::encodeName(qEnvironmentVariable("KELMOR_OCR_PATH"));
    QByteArray pathArg = nativePath;
    std::vector<char *> argv {const_cast<char *>(program.constData()), const_cast<char *>("--path"),
        pathArg.data(), const_cast<char *>("--xml"), const_cast<char *>("out.xml"), nullptr};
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
    HardPhotoRead readHardPhoto(uint seed, const QString &name)
    {
        HardPhotoRead read;
        const MrzFormat format = randomFormat(seed);
        const PassportDistortion d = randomHardDistortion(seed, format);
        read.passport = generatePassport(seed, format, d);
        const QString path = m_dir.filePath(QString("%1-%2.jpg").arg(name).arg(seed));
        read.saved = savePassportImage(read.passport, d, path);
        if (read.saved)
            read.run = runReader(QFile::encodeName(path));
        return read;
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
        const HardPhotoRead read = readHardPhoto(seed, QStringLiteral("washed"));
        QVERIFY(read.saved);
        const GeneratedPassport &p = read.passport;
        const Run &r = read.run;
        QVERIFY(r.finished);
        QCOMPARE(r.exitCode, 0);
        if (const auto fields = fieldsOf(r.out))
            QCOMPARE(*fields, truthOf(p));
        else
            QVERIFY2(r.err.startsWith("kelmor-ocr: no answer: "), r.err.constData());
    }

    // A name's I whose whole-glyph lead over T (or Z) is small, because blur and glare soften the
    // foot serif, while the ink where the two glyphs differ still shows plainly which one is
    // printed: read, not refused. These phone photos were refused with "name not certain".
    void readsNamesWhoseStrokesSettleALookAlike_data()
    {
        QTest::addColumn<uint>("seed");
        QTest::newRow("I or T, TD3") << 700047u;
        QTest::newRow("I or T, TD2") << 700081u;
        QTest::newRow("I or Z, TD1") << 700109u;
    }
    void readsNamesWhoseStrokesSettleALookAlike()
    {
        QFETCH(uint, seed);
        const HardPhotoRead read = readHardPhoto(seed, QStringLiteral("strokes"));
        QVERIFY(read.saved);
        const GeneratedPassport &p = read.passport;
        const Run &r = read.run;
        QVERIFY(r.finished);
        QCOMPARE(r.exitCode, 0);
        const auto fields = fieldsOf(r.out);
        QVERIFY2(fields, r.err.constData());
        QCOMPARE(*fields, truthOf(p));
    }

    // Glare over one end of a zone can hide a third of every line, so the ink found holds far
    // fewer cells than the line: the hidden cells are put back at that end. These phone photos
    // were refused, read as a shorter line or with every cell shifted.
    void readsLinesWithAnEndHiddenByGlare_data()
    {
        QTest::addColumn<uint>("seed");
        QTest::newRow("14 cells hidden at the right") << 700009u;
        QTest::newRow("12 cells hidden at the left") << 700257u;
    }
    void readsLinesWithAnEndHiddenByGlare()
    {
        QFETCH(uint, seed);
        const HardPhotoRead read = readHardPhoto(seed, QStringLiteral("hidden-end"));
        QVERIFY(read.saved);
        const GeneratedPassport &p = read.passport;
        const Run &r = read.run;
        QVERIFY(r.finished);
        QCOMPARE(r.exitCode, 0);
        const auto fields = fieldsOf(r.out);
        QVERIFY2(fields, r.err.constData());
        QCOMPARE(*fields, truthOf(p));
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

#include "passport_generator.h"
#include "test_main.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <optional>

// kelmor-ocr --reader staged end to end: generated photos through the real process. Whatever the
// reader makes of a photo, it never answers a zone other than the one printed, and a refusal names
// its reason.

using mrz::MrzFormat;

namespace {

struct Answer
{
    int exitCode = -1;
    QString status, reason;
    std::optional<QStringList> fields; // the eight profile fields, when there is a zone
    QByteArray err;
};

Answer readWith(const QString &reader, const QString &picture)
{
    QProcess p;
    p.start(
        qEnvironmentVariable("KELMOR_OCR_PATH"), {"--reader", reader, "--path", picture, "--xml", "out.xml"});
    Answer a;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return a;
    }
    a.exitCode = p.exitCode();
    a.err = p.readAllStandardError();
    QXmlStreamReader xml(p.readAllStandardOutput());
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("OcrResult")) {
            a.status = xml.attributes().value(QLatin1String("Status")).toString();
            a.reason = xml.attributes().value(QLatin1String("Reason")).toString();
        } else if (xml.name() == QLatin1String("MRZ")) {
            QStringList out;
            for (const char *f :
                {"Country", "LastName", "Name", "DocNumber", "Nationality", "BirthDate", "ExpDate", "Sex"})
                out << xml.attributes().value(QLatin1String(f)).toString();
            a.fields = out;
        }
    }
    return a;
}

const QStringList kReasons = {"NoZone", "ZoneUnclear", "ChecksDoNotHold", "DocumentNumberUncertain",
    "BirthDateUncertain", "ExpiryDateUncertain", "NameUncertain", "IssuingStateUncertain",
    "NationalityUncertain", "SexUncertain", "OtherFieldUncertain"};

} // namespace

class StagedReaderTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Clean pages and cards, pages the rule reader cannot turn (a quarter turn): read. Phone photos:
    // read or refused, never misread.
    void answersOnlyThePrintedZone_data()
    {
        QTest::addColumn<uint>("seed");
        QTest::addColumn<int>("format");
        QTest::addColumn<double>("rotation");
        QTest::addColumn<bool>("hard");
        QTest::addColumn<bool>("read"); // must be answered, not only never wrong
        QTest::newRow("clean passport") << 4u << int(MrzFormat::TD3) << 0.0 << false << true;
        QTest::newRow("clean card") << 21u << int(MrzFormat::TD1) << 0.0 << false << true;
        QTest::newRow("TD2 a quarter turn clockwise") << 7u << int(MrzFormat::TD2) << 90.0 << false << true;
        QTest::newRow("passport a quarter turn back") << 8u << int(MrzFormat::TD3) << 270.0 << false << true;
        QTest::newRow("phone photo of a passport") << 1003u << int(MrzFormat::TD3) << 0.0 << true << false;
        QTest::newRow("phone photo of a card") << 1011u << int(MrzFormat::TD1) << 0.0 << true << false;
        // Saved as the generator saves it (JPEG of its quality): the zone is found twice, measured a
        // little differently; one measurement doubts the number, the other reads two of its 0s as O,
        // which the check digits cannot tell.
        QTest::newRow("phone photo, two 0s of its number like O")
            << 368u << int(MrzFormat::TD3) << -1.0 << true << false;
        // Phone photos of cards whose state code or optional data the reader was not sure of.
        QTest::newRow("phone photo of a card, read") << 3112u << int(MrzFormat::TD1) << 0.0 << true << true;
        QTest::newRow("phone photo of a card, read too")
            << 3116u << int(MrzFormat::TD1) << 0.0 << true << true;
    }
    void answersOnlyThePrintedZone()
    {
        QFETCH(uint, seed);
        QFETCH(int, format);
        QFETCH(double, rotation);
        QFETCH(bool, hard);
        QFETCH(bool, read);
        const auto f = MrzFormat(format);
        PassportDistortion d = hard ? randomHardDistortion(seed, f) : PassportDistortion {};
        if (!hard)
            d.rotationDeg = rotation;
        const GeneratedPassport passport = generatePassport(seed, f, d);
        const QString file = m_dir.filePath(QStringLiteral("photo-%1.jpg").arg(seed));
        // A rotation below zero: saved at the distortion's own JPEG quality, as the generated sets are.
        QVERIFY(rotation < 0 ? savePassportImage(passport, d, file) : passport.image.save(file, "JPEG", 90));
        const Answer a = readWith(QStringLiteral("staged"), file);
        QCOMPARE(a.exitCode, 0);
        if (read)
            QVERIFY2(a.fields, a.err.constData());
        if (a.fields) {
            QCOMPARE(a.status, QStringLiteral("Ok"));
            const QStringList truth = {passport.country, passport.lastName, passport.name, passport.docNumber,
                passport.nationality, passport.birthDate, passport.expDate, passport.sex};
            QCOMPARE(*a.fields, truth);
        } else {
            QCOMPARE(a.status, QStringLiteral("NoMrz"));
            QVERIFY2(kReasons.contains(a.reason), qPrintable(a.reason));
            QVERIFY2(a.err.startsWith("kelmor-ocr: no answer: "), a.err.constData());
        }
    }

    // A page with print but no zone: both readers say so, in the answer as in words.
    void saysThereIsNoZone_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::newRow("rules") << "rules";
        QTest::newRow("staged") << "staged";
    }
    void saysThereIsNoZone()
    {
        QFETCH(QString, reader);
        QImage page(900, 600, QImage::Format_RGB32);
        page.fill(QColor(240, 236, 228));
        const QString file = m_dir.filePath(QStringLiteral("blank.png"));
        QVERIFY(page.save(file));
        const Answer a = readWith(reader, file);
        QCOMPARE(a.exitCode, 0);
        QCOMPARE(a.status, QStringLiteral("NoMrz"));
        QCOMPARE(a.reason, QStringLiteral("NoZone"));
        QCOMPARE(a.err, QByteArray("kelmor-ocr: no answer: no machine-readable zone found\n"));
    }

    void refusesAnUnknownReader()
    {
        const Answer a = readWith(QStringLiteral("guess"), m_dir.filePath(QStringLiteral("any.png")));
        QCOMPARE(a.exitCode, 2);
        QVERIFY(a.status.isEmpty());
        QCOMPARE(a.err, QByteArray("kelmor-ocr: --reader is rules or staged\n"));
    }
};

KELMOR_TEST_MAIN(StagedReaderTest)
#include "staged_reader_test.moc"

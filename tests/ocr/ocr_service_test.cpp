/*
 * Tests reading a passport's machine-readable zone end to end, by giving image files to
 * WindowsOcr::getMrz and comparing its answer or error text with what is expected. Readable
 * pictures come from a generator that also supplies the true field values, so no sample photos are
 * needed. The image tests use the service named by KELMOR_OCR_PATH, while the service failure
 * tests point that variable at small shell scripts for the length of one call. outcomeOf turns
 * each task into a value or an error that can be checked directly. Images and scripts share one
 * temporary directory.
 */
#include "outcome.h"
#include "features/passport_capture/passport_ocr_service.h"
#include "features/passport_capture/passport_reader_client.h"
#include "passport_generator.h"
#include "platform/blocking_wait.h"
#include "test_main.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using mrz::MrzFormat;

namespace {

// Runs `body` with KELMOR_OCR_PATH pointing elsewhere, and puts it back.
template<typename F> void withService(const QString &path, F body)
{
    const QByteArray saved = qgetenv("KELMOR_OCR_PATH");
    qputenv("KELMOR_OCR_PATH", path.toUtf8());
    body();
    qputenv("KELMOR_OCR_PATH", saved);
}

// Gives an empty string when the read succeeds. The callers look for a non-empty reason in the
// result, so an unexpected success fails their checks too.
QString failureOf(const QString &imagePath)
{
    return outcomeOf(WindowsOcr::getMrz(imagePath)).error.value_or(QString());
}

} // namespace

// Every test writes into m_dir, which is deleted with its contents when the object goes. A new row
// needs a file name no other row uses, and "missing.jpg", "any.jpg" and "no-such-service" must
// stay uncreated.
class OcrServiceTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString script(const QString &name, const QByteArray &body)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write("#!/bin/sh\n" + body + "\n");
        // Closing flushes the text to disk and drops the write handle. Linux refuses to execute a
        // file that is still open for writing.
        f.close();
        f.setPermissions(f.permissions() | QFile::ExeOwner);
        return path;
    }

private slots:
    // Qt Test runs this before the other slots and skips them if it fails, so a missing service is
    // reported once instead of as a string of read errors.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY2(QFile::exists(qEnvironmentVariable("KELMOR_OCR_PATH")), "kelmor-ocr is not built");
    }

    // Generated passports, clean and photographed badly, read exactly by the real service.
    void readsPassports_data()
    {
        QTest::addColumn<uint>("seed");
        // The format travels as an int and is cast back when the passport is generated. The type
        // in QFETCH must match the column type exactly.
        QTest::addColumn<int>("format");
        QTest::addColumn<double>("rotation");
        QTest::addColumn<double>("blur");
        QTest::addColumn<bool>("upsideDown");
        QTest::addColumn<double>("pxPerMm");
        QTest::addColumn<QString>("file");
        QTest::newRow("clean TD3 PNG")
            << 11u << int(MrzFormat::TD3) << 0.0 << 0.0 << false << 10.0 << "clean.png";
        QTest::newRow("rotated TD3") << 12u << int(MrzFormat::TD3) << 7.5 << 0.4 << false << 9.0
                                     << "rotated.jpg";
        QTest::newRow("blurred TD3") << 13u << int(MrzFormat::TD3) << -2.0 << 1.4 << false << 12.0
                                     << "blurred.jpg";
        QTest::newRow("upside down, low resolution")
            << 14u << int(MrzFormat::TD3) << 3.0 << 0.5 << true << 7.0 << "upside.jpg";
        QTest::newRow("TD1 card") << 15u << int(MrzFormat::TD1) << -4.0 << 0.6 << false << 12.0 << "card.jpg";
        QTest::newRow("TD2") << 16u << int(MrzFormat::TD2) << 2.0 << 0.4 << false << 11.0 << "td2.jpg";
        QTest::newRow("HEIC") << 17u << int(MrzFormat::TD3) << 1.0 << 0.0 << false << 10.0 << "photo.heic";
    }
    void readsPassports()
    {
        QFETCH(uint, seed);
        QFETCH(int, format);
        QFETCH(double, rotation);
        QFETCH(double, blur);
        QFETCH(bool, upsideDown);
        QFETCH(double, pxPerMm);
        QFETCH(QString, file);
        PassportDistortion d;
        d.rotationDeg = rotation;
        d.blurSigma = blur;
        d.upsideDown = upsideDown;
        d.pxPerMm = pxPerMm;
        d.perspective = 0.01;
        d.noiseSigma = 4;
        d.lightFalloff = 0.2;
        // Only the .png row gets -1; "rotated.jpg" and "photo.heic" both get 75.
        d.jpegQuality = file.endsWith(".png") ? -1 : 75;
        const GeneratedPassport passport = generatePassport(seed, MrzFormat(format), d);
        const QString path = m_dir.filePath(file);
        QVERIFY(savePassportImage(passport, d, path));

        const auto outcome = outcomeOf(WindowsOcr::getMrz(path));
        // An outcome has two layers: an error, or a value that is itself an optional Mrz. The
        // error must be ruled out before the value is dereferenced, and an empty Mrz then means
        // the service answered but found no zone.
        QVERIFY2(!outcome.error, qPrintable(outcome.error.value_or(QString())));
        const std::optional<Mrz> mrz = *outcome.value;
        QVERIFY2(mrz, qPrintable("no MRZ read from " + passport.mrzLines.join(" / ")));
        QCOMPARE(mrz->country, passport.country);
        QCOMPARE(mrz->lastName, passport.lastName);
        QCOMPARE(mrz->name, passport.name);
        QCOMPARE(mrz->docNumber, passport.docNumber);
        QCOMPARE(mrz->nationality, passport.nationality);
        QCOMPARE(mrz->birthDate, passport.birthDate);
        QCOMPARE(mrz->expDate, passport.expDate);
        QCOMPARE(mrz->sex, passport.sex);
    }

    void pictureWithoutMrz()
    {
        const QString path = m_dir.filePath("no-mrz.jpg");
        GeneratedPassport blank;
        blank.image = generatePageWithoutMrz(21, 10);
        QVERIFY(savePassportImage(blank, PassportDistortion {}, path));
        const auto read = outcomeOf(WindowsOcr::getMrz(path));
        QVERIFY2(!read.error, qPrintable(read.error.value_or(QString())));
        // At this level a page without a zone is a successful read with an empty result.
        // runWindowsOcr below turns the same picture into an error, and the test pins both
        // behaviours.
        QCOMPARE(*read.value, std::nullopt);
        PassportOcrService service;
        const auto profile = outcomeOf(service.runWindowsOcr(path));
        QVERIFY(!profile.value);
        QCOMPARE(profile.error, QStringLiteral("Exception: Could not extract MRZ from image on Windows"));
    }

    // Files that are no picture fail with the service's reason, not with an empty answer.
    void unreadableFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content"); // "truncate" cuts a real JPEG in half
        QTest::addColumn<QString>("reason");
        QTest::newRow("truncated JPEG") << "cut.jpg" << QByteArray("truncate") << "the JPEG data ends early";
        QTest::newRow("text renamed .png") << "notes.png" << QByteArray("Dear traveller,\nthis is text.\n")
                                           << "is not a JPEG, PNG or HEIC image";
        // The explicit length of 16 keeps the embedded zero bytes; without it the array would stop
        // at the first one, after 8 bytes.
        QTest::newRow("PNG header, no data")
            << "broken.png" << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16) << "could not be decoded";
        // The literal is split because a hex escape takes in every hex digit after it, so "\x18"
        // followed directly by the "f" of "ftyp" would be read as one longer escape.
        QTest::newRow("HEIC header, no data") << "broken.heic"
                                              << QByteArray("\0\0\0\x18"
                                                            "ftypheic\0\0\0\0",
                                                     16)
                                              << "is not a readable HEIC image";
        QTest::newRow("empty") << "empty.jpg" << QByteArray() << "is empty";
        QTest::newRow("missing") << "missing.jpg" << QByteArray("-") << "does not exist";
    }
    void unreadableFiles()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        const QString path = m_dir.filePath(file);
        if (content == "truncate") {
            PassportDistortion d;
            const GeneratedPassport p = generatePassport(31, MrzFormat::TD3, d);
            QVERIFY(savePassportImage(p, d, path));
            QFile f(path);
            // ReadWrite keeps the saved JPEG. WriteOnly would empty the file on opening, and
            // halving its size would then give 0 bytes, which is the "empty" case instead.
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.resize(f.size() / 2));
        } else if (content != "-") {
            // An empty content still creates a file, of zero bytes, whereas "-" skips this branch
            // so that nothing exists at the path. The file object closes at the end of the block,
            // so the bytes are written out before the read starts.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        const QString failure = failureOf(path);
        QVERIFY2(failure.startsWith("The passport reader could not read the image: "), qPrintable(failure));
        QVERIFY2(failure.contains(reason), qPrintable(failure));
    }

    // A service that dies, hangs up with garbage or is not there at all is a clear failure.
    void serviceFailures_data()
    {
        QTest::addColumn<QByteArray>("body"); // empty: no service at that path
        QTest::addColumn<QString>("reason");
        // The script prints an opening tag and then kills its own shell, so there is partial
        // output as well as a death by signal. The signal is what must be reported.
        QTest::newRow("killed mid-run")
            << QByteArray("echo '<OcrResult>'\nkill -9 $$") << "stopped unexpectedly";
        // Here echo succeeds and the script exits with 0, leaving the cut-off XML as the sole sign
        // of trouble.
        QTest::newRow("garbage answer")
            << QByteArray("echo '<OcrResult><MRZ Country='") << "not well-formed XML";
        QTest::newRow("silent error exit") << QByteArray("exit 4") << "(exit code 4)";
        // The expected text shows that the "kelmor-ocr: " prefix is dropped from the error line
        // and the rest is joined to the general message.
        QTest::newRow("error line") << QByteArray("echo 'kelmor-ocr: out of paper' >&2\nexit 1")
                                    << "could not read the image: out of paper";
        QTest::newRow("not installed") << QByteArray() << "is not installed";
    }
    void serviceFailures()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, reason);
        const QString service = body.isEmpty() ? m_dir.filePath("no-such-service")
                                               : script(QTest::currentDataTag() + QString(".sh"), body);
        QString failure;
        // "any.jpg" does not exist, and the scripts ignore their arguments, so the expected reason
        // has to come from the service and not from the picture. The result is checked after
        // withService returns, when the variable is already restored.
        withService(service, [&] { failure = failureOf(m_dir.filePath("any.jpg")); });
        QVERIFY2(failure.contains(reason), qPrintable(failure));
    }
};

KELMOR_TEST_MAIN(OcrServiceTest)
#include "ocr_service_test.moc"

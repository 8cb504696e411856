/*
 * Drives the passport scan screen from recognised text to a finished profile, first in pieces and
 * then whole. Hand-made text goes through line collection, zone parsing and profile building; then
 * a harness window runs the album path, where a picked photo passes the crop screen, a temporary
 * PNG and a recogniser before the screen closes with a profile or shows a toast. A scripted
 * recogniser stands in where the order of steps is under test, and generated passport photos go
 * through the real readers in the later cases. The runs are coroutines, so a test starts one, acts
 * on the window while it is suspended, and then waits for it to end. Temporary files go to a
 * folder set up before the first case, which lets a test check that none is left behind.
 */
#include "test_main.h"
#include "toast_log.h"

#include "app/router.h"
#include "features/passport_capture/mrz_scan_screen.h"
#include "features/passport_capture/passport_crop_screen.h"
#include "features/passport_capture/passport_reader_client.h"
#include "features/passport_capture/profile_from_mrz.h"
#include "passport_generator.h"
#include "platform/blocking_wait.h"
#include "platform/tesseract_recognizer.h"
#include "platform/toaster.h"

#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>

#include <QCoro/QCoroTimer>

#include <memory>
#include <stdexcept>

using namespace mrz;

// Needed before RecognizedText can be a column of the data tables below. The macro specialises a
// Qt template, so it stands outside the anonymous namespace and ahead of its first use.
Q_DECLARE_METATYPE(RecognizedText)

namespace {

// Two lines of 44 characters whose check digits all hold. Several tests count on this zone parsing
// as it stands, so a change to one character must carry its check digits along.
const QStringList kTd3
    = {"P<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<<<<<<<<<", "L898902C36UTO7408122F1204159ZE184226B<<<<<10"};
// The same holder as three lines of 30 characters, again with check digits that hold.
const QStringList kTd1
    = {"I<UTOD231458907<<<<<<<<<<<<<<<", "7408122F1204159UTO<<<<<<<<<<<6", "ERIKSSON<<ANNA<MARIA<<<<<<<<<<"};
// Cleaned of blanks, the two noise lines still have 33 and 37 characters. That is more than a
// 30-character TD1 line, so the length filter lets them through and it is left to the parser to
// pass over them.
const QString kNoise1 = QStringLiteral("REPUBLIC OF UTOPIA PASSPORT PASSEPORT");
const QString kNoise2 = QStringLiteral("Surname Nom ERIKSSON Given names ANNA MARIA");

QChar checkDigit(const QString &text)
{
    // For the birth date 740812 the weights 7, 3, 1 repeat: 49 + 12 + 0 + 56 + 3 + 2 = 122, whose
    // last digit gives '2', as in kTd3.
    return QChar(u'0' + mrzCheckDigit(text));
}

// A TD3 zone of Anna Eriksson with the given birth date, sex and expiry (YYMMDD), check digits right.
QStringList td3Zone(const QString &birth, QChar sex, const QString &expiry)
{
    // The field widths are fixed: the number takes 9 characters and the personal number 14, filled
    // up with '<'. The slices taken below rely on this, and on birth and expiry having 6
    // characters each.
    const QString doc = QStringLiteral("L898902C3");
    const QString personal = QStringLiteral("ZE184226B<<<<<");
    QString line2 = doc + checkDigit(doc) + QStringLiteral("UTO") + birth + checkDigit(birth) + sex + expiry
        + checkDigit(expiry) + personal + checkDigit(personal);
    // The closing digit covers the number with its check (10 characters from 0), the birth date
    // with its check (7 from 13) and everything from the expiry to the personal number's check (22
    // from 21). Nationality at 10 to 12 and the sex at 20 are left out, so changing the sex leaves
    // this digit as it was. It becomes the 44th character.
    line2 += checkDigit(line2.mid(0, 10) + line2.mid(13, 7) + line2.mid(21, 22));
    return {kTd3[0], line2};
}

// Builds one block for each pair; the blocks differ in their top edge and lines alone, and keep
// the order of the list. A test can so list them out of reading order and see whether the code
// sorts them.
RecognizedText blocks(const QList<QPair<int, QStringList>> &list)
{
    RecognizedText text;
    for (const auto &[top, lines] : list)
        text.blocks << RecognizedTextBlock {QRect(10, top, 500, 40), lines};
    return text;
}

// Stands in for Tesseract in the sequence tests: answers with a set text or failure, and records
// what it was given and whether it was closed.
struct RecognizerLog
{
    // Counters rather than flags, so that a second recogniser or a second close in one run shows
    // up as 2.
    int created = 0;
    int closed = 0;
    QString path;
    // Noted while the recogniser is at work, since the file should be gone by the time the test
    // can look for itself.
    bool fileExisted = false;
};

// The log is shared with the test because the factory hands the recogniser itself over as a
// unique_ptr: the test keeps no pointer to it, yet still reads what happened once it is gone.
class ScriptedRecognizer : public TextRecognizer
{
public:
    ScriptedRecognizer(std::shared_ptr<RecognizerLog> log, RecognizedText text, QString failure)
        : m_log(std::move(log))
        , m_text(std::move(text))
        , m_failure(std::move(failure))
    {
        ++m_log->created;
    }

    // The path is taken by value, so the coroutine's frame holds its own copy for as long as it
    // lives.
    QCoro::Task<RecognizedText> processImage(QString path) override
    {
        m_log->path = path;
        m_log->fileExisted = QFileInfo::exists(path);
        // Thrown inside a coroutine, the exception is kept in the task and reaches the caller when
        // it awaits the result, the way a real failure would arrive. An empty failure text means
        // success.
        if (!m_failure.isEmpty())
            throw std::runtime_error(m_failure.toStdString());
        co_return m_text;
    }

    QCoro::Task<> close() override
    {
        ++m_log->closed;
        co_return;
    }

private:
    std::shared_ptr<RecognizerLog> m_log;
    RecognizedText m_text;
    QString m_failure;
};

// The program's window with its router and a stand-in browser at "/".
struct ScanHarness
{
    // Declared ahead of toastLog, which is built from the window. Members are destroyed in reverse
    // order, so the log goes before the window it listens to.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    ToastLog toastLog {Toaster::of(window.get())};
    Router *router = nullptr;
    MrzScanScreen *scan = nullptr;
    // The task of the open scan screen, which ends with the profile when the screen closes. It is
    // optional because it can start only once the router runs; a test moves it out to wait for it,
    // and so can do that once.
    std::optional<QCoro::Task<QVariant>> opened;

    ScanHarness()
    {
        window->resize(900, 700);
        auto *column = new QVBoxLayout(window.get());
        column->setContentsMargins(0, 0, 0, 0);
        router = new Router({{QStringLiteral("/"), [] { return new Screen; }}}, window.get());
        column->addWidget(router);
        router->start();
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("The test window was not exposed.");
        scan = new MrzScanScreen(*router);
        opened.emplace(router->open(scan));
    }

    QToolButton *albumButton() const
    {
        // Searches the whole window and not the current screen, unlike the search for "Scan"
        // below, so the button can be found even with another screen on top.
        return window->findChild<QToolButton *>(QStringLiteral("selectFromAlbumAction"));
    }

    // Presses "Scan" once the crop screen is on top.
    bool pressScanWhenCropShows()
    {
        // The wait keeps the event loop turning, which the suspended album run needs to get as far
        // as the crop screen. After ten seconds the answer is false and the calling test fails
        // instead of hanging.
        if (!QTest::qWaitFor([&] { return qobject_cast<PassportCropScreen *>(router->top()); }, 10000))
            return false;
        auto *button = router->currentWidget()->findChild<QToolButton *>(QStringLiteral("scanAction"));
        if (!button)
            return false;
        button->click();
        return true;
    }

    QStringList toasts() const { return toastLog.texts(); }
};

QStringList leftoverCrops()
{
    // Matches the name that albumRunEndings expects of the file handed to the recogniser. The
    // folder is the one initTestCase sets, so files of other programs do not count.
    return QDir(QDir::tempPath()).entryList({QStringLiteral("passport_crop_*.png")}, QDir::Files);
}

} // namespace

class MrzScanScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Both folders are members, made before TMPDIR changes, so the photos do not end up inside
        // the folder that is searched for leftovers.
        QVERIFY(m_photos.isValid());
        QVERIFY(m_temp.isValid());
        // The screen's temporary files go to a folder of this test alone.
        qputenv("TMPDIR", m_temp.path().toUtf8());
        // Makes sure the variable took effect; otherwise the leftover checks would look in the
        // shared temporary folder.
        QCOMPARE(QDir::tempPath(), QDir(m_temp.path()).canonicalPath());
        QImage photo(600, 420, QImage::Format_RGB32);
        photo.fill(Qt::white);
        m_plainPhoto = m_photos.filePath(QStringLiteral("plain.png"));
        QVERIFY(photo.save(m_plainPhoto));
    }

    void candidateLines_data()
    {
        QTest::addColumn<RecognizedText>("text");
        QTest::addColumn<QStringList>("lines");
        // The block at 300 comes first in the list but the one at 40 first in the result, while
        // the two zone lines inside their block keep their order.
        QTest::newRow("blocks by top edge, lines in order")
            << blocks({{300, kTd3}, {40, {kNoise1}}})
            << QStringList {"REPUBLICOFUTOPIAPASSPORTPASSEPORT", kTd3[0], kTd3[1]};
        // Letters are raised to capitals, and blanks, '-' and '«' vanish without a filler in their
        // place. The second line thus gets back to its 44 characters: three '<' before the stray
        // mark and two after it make the five of kTd3.
        QTest::newRow("split by blanks, lower case, stray marks") << blocks({{10,
            {"  p<uto eriksson<<anna<maria <<<<<<<<<<<<<<<<<<< ",
                "L898902C36UTO7408122F-1204159ZE184226B<<<«<<10"}}})
                                                                  << kTd3;
        // The limit lies below the 30 characters of a TD1 line, so lines of both formats pass it.
        QTest::newRow("24 characters dropped, 25 kept")
            << blocks({{10, {"ABCDEFGHIJKLMNOPQRSTUVWX", "ABCDEFGHIJKLMNOPQRSTUVWXY"}}})
            << QStringList {"ABCDEFGHIJKLMNOPQRSTUVWXY"};
        QTest::newRow("short words only") << blocks({{10, {"PASSPORT", "Date of birth"}}}) << QStringList {};
    }

    void candidateLines()
    {
        QFETCH(RecognizedText, text);
        QFETCH(QStringList, lines);
        QCOMPARE(MrzScanScreen::collectCandidateLines(text), lines);
    }

    void parserTries_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("zone"); // empty: no zone
        // The parser looks for the zone at the end of the list: noise above it is passed over,
        // noise below it means no zone.
        QTest::newRow("TD3 alone") << kTd3 << kTd3;
        QTest::newRow("TD3 under long noise lines: the last two") << QStringList {
            MrzScanScreen::cleanLine(kNoise1), MrzScanScreen::cleanLine(kNoise2), kTd3[0],
            kTd3[1]} << kTd3;
        QTest::newRow("TD1 under two noise lines: the last three")
            << QStringList {MrzScanScreen::cleanLine(kNoise1), MrzScanScreen::cleanLine(kNoise2)} + kTd1
            << kTd1;
        QTest::newRow("TD1 alone") << kTd1 << kTd1;
        QTest::newRow("noise under the zone")
            << kTd3 + QStringList {MrzScanScreen::cleanLine(kNoise1)} << QStringList {};
        // Character 9 is the check digit of the document number, 6 for L898902C3; a 7 there must
        // cost the whole zone.
        QTest::newRow("a check digit off")
            << QStringList {kTd3[0], QString(kTd3[1]).replace(9, 1, u'7')} << QStringList {};
        // Two zeros read O whose swaps cancel in the check (weights 7 and 3): the number is in doubt.
        const QStringList twoZerosReadO {
            "P<CANJOHANSSON<<WILLEM<WILLEM<<<<<<<<<<<<<<<", "O774O93350CAN8304081<3307168<<<<<<<<<<<<<<<2"};
        // O counts 24 and 0 counts 0, so the two letters add 24 * 7 + 24 * 3 = 240 to the sum,
        // which leaves its last digit alone. The closing check weighs these two places alike and
        // holds as well, so a parser going by the checks alone would accept the wrong number.
        QTest::newRow("two zeros read O, the check holding") << twoZerosReadO << QStringList {};
        QTest::newRow("the same number read right")
            << QStringList {twoZerosReadO[0], "0774093350CAN8304081<3307168<<<<<<<<<<<<<<<2"}
            << QStringList {twoZerosReadO[0], "0774093350CAN8304081<3307168<<<<<<<<<<<<<<<2"};
    }

    void parserTries()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, zone);
        const std::optional<MrzResult> result = MrzScanScreen::parseCandidateLines(lines);
        // Checked before the lines, so that the block below is skipped just for rows that expect
        // no zone. Comparing the lines as well shows that the right ones were picked, not merely
        // that something parsed.
        QCOMPARE(result.has_value(), !zone.isEmpty());
        if (result)
            QCOMPARE(result->lines, zone);
    }

    // The passport reader answers only where it is certain of every glyph: its zone is taken as
    // read, even where the check could not tell a letter from the digit it resembles (GY4878 holds
    // its check with the G read as 6 too: G counts 16, 6 counts 6). The recogniser's is not.
    void aZoneThePassportReaderReadIsTakenAsRead()
    {
        // The G stands first, with weight 7: read as G it adds 112, read as 6 it adds 42. The sums
        // 303 and 233 both end in 3, the check digit given.
        const QStringList zone {
            "P<NLDJOHANSSON<<ELENA<<<<<<<<<<<<<<<<<<<<<<<", "GY4878<<<3NLD9501289F3502284IG841A64637<<<56"};
        const RecognizedText text = TesseractRecognizer::withMrzZone({}, zone, 100);
        QVERIFY(text.zoneVouched);
        // The vouched flag has to be handed on by the caller, because the collected lines no
        // longer carry it. The last line of this test parses the same zone on the same day without
        // the flag and gets nothing.
        const auto read = MrzScanScreen::parseCandidateLines(
            MrzScanScreen::collectCandidateLines(text), QDate(2025, 6, 1), text.zoneVouched);
        QVERIFY(read);
        QCOMPARE(read->documentNumber, QStringLiteral("GY4878"));
        QVERIFY(!MrzScanScreen::parseCandidateLines(zone, QDate(2025, 6, 1)));
    }

    void profileFromZone_data()
    {
        QTest::addColumn<QStringList>("zone");
        QTest::addColumn<QString>("sex");
        QTest::addColumn<QString>("birth");
        QTest::addColumn<QString>("expiry");
        // The years have two digits in the zone and four in the profile. Seen from June 2025, the
        // birth years 85 and 01 become 1985 and 2001, and the expiry years 29 and 30 become 2029
        // and 2030.
        QTest::newRow("female") << td3Zone("850305", u'F', "300101") << "Female"
                                << "1985-03-05"
                                << "2030-01-01";
        QTest::newRow("male") << td3Zone("010203", u'M', "291231") << "Male"
                              << "2001-02-03"
                              << "2029-12-31";
        QTest::newRow("unspecified") << td3Zone("850305", u'<', "300101") << "None"
                                     << "1985-03-05"
                                     << "2030-01-01";
    }

    void profileFromZone()
    {
        QFETCH(QStringList, zone);
        QFETCH(QString, sex);
        QFETCH(QString, birth);
        QFETCH(QString, expiry);
        // A fixed day, here and in the call below, keeps the expected values from depending on
        // when the test runs.
        const std::optional<MrzResult> result = MrzScanScreen::parseCandidateLines(zone, QDate(2025, 6, 1));
        QVERIFY(result);
        const PassportProfile p
            = profileFromMrz(MrzFields::fromResult(*result), QStringLiteral("None"), QDate(2025, 6, 1));
        // The id stays empty, as do the fields further down that a zone does not hold, so nothing
        // is made up for them.
        QCOMPARE(p.id, QString());
        QCOMPARE(p.passportNo, "L898902C3");
        QCOMPARE(p.issuingCountry, "UTO");
        QCOMPARE(p.nationality, "UTO");
        QCOMPARE(p.surname, "ERIKSSON");
        QCOMPARE(p.givenName, "ANNA MARIA");
        QCOMPARE(p.sex, sex);
        QCOMPARE(p.dateOfBirthIso, birth);
        QCOMPARE(p.expiryDateIso, expiry);
        QVERIFY(p.phoneNumbers.isEmpty());
        QVERIFY(
            !p.middleName && !p.placeOfBirth && !p.placeOfIssue && !p.issueDateIso && !p.phone && !p.email);
    }

    // The album run's endings with a scripted recogniser: the message, the flags, the recogniser
    // closed and the temporary file gone in every case.
    void albumRunEndings_data()
    {
        QTest::addColumn<RecognizedText>("text");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("message"); // empty: the screen closes with a profile
        // PASSPORT has 8 characters and is dropped by the length filter, which leaves no line at
        // all. The noise of the next row is long enough to be kept but holds no zone, hence the
        // other message.
        QTest::newRow("no line long enough")
            << blocks({{10, {"PASSPORT"}}}) << QString()
            << "No MRZ lines detected. Please ensure lines are inside the frame.";
        QTest::newRow("no valid zone") << blocks({{10, {kNoise1, kNoise2}}}) << QString()
                                       << "Could not read MRZ. Please adjust alignment and rotation.";
        // The text thrown by the recogniser appears in the toast behind the screen's own prefix.
        QTest::newRow("recogniser fails") << RecognizedText {} << "The picture could not be read."
                                          << "Processing failed: The picture could not be read.";
        // The zone's block is listed first but lies lower on the page. The run succeeds only if
        // the blocks are sorted before parsing, since noise after the zone would spoil it.
        QTest::newRow("zone under noise")
            << blocks({{400, kTd3}, {20, {kNoise1, kNoise2}}}) << QString() << QString();
    }

    void albumRunEndings()
    {
        QFETCH(RecognizedText, text);
        QFETCH(QString, failure);
        QFETCH(QString, message);
        ScanHarness h;
        auto log = std::make_shared<RecognizerLog>();
        // The captures are copies, as the screen calls the factory later, in the middle of the
        // run.
        h.scan->setTextRecognizerFactory(
            [log, text, failure] { return std::make_unique<ScriptedRecognizer>(log, text, failure); });
        const QString photo = m_plainPhoto;
        // A lambda's captures live in the lambda object and not in the coroutine's frame, so the
        // picker must stay in place for as long as its coroutine uses them.
        h.scan->setImagePicker([photo]() -> QCoro::Task<std::optional<QString>> { co_return photo; });
        QVERIFY(h.albumButton());
        QVERIFY(h.albumButton()->isEnabled());

        // The task runs at once up to its first suspension, so the flags and the disabled button
        // can be checked before the event loop turns again.
        auto run = h.scan->pickFromAlbum();
        QVERIFY(h.scan->picking());
        QVERIFY(h.scan->processing());
        QVERIFY(!h.albumButton()->isEnabled());
        QVERIFY(h.pressScanWhenCropShows());
        waitForTask(std::move(run));

        QCOMPARE(log->created, 1);
        QCOMPARE(log->closed, 1);
        // Taken together with the check below that the file is gone: without this one, a run that
        // never wrote a file would pass too.
        QVERIFY(log->fileExisted);
        QVERIFY(QFileInfo(log->path).fileName().startsWith("passport_crop_"));
        QCOMPARE(QFileInfo(log->path).absolutePath(), QDir::tempPath());
        QVERIFY(!QFileInfo::exists(log->path));
        QVERIFY(leftoverCrops().isEmpty());
        // On success the scan screen closes with its profile, so the checks further down, which
        // want it open and ready for another try, apply to the failures alone.
        if (message.isEmpty()) {
            const QVariant result = waitForTask(std::move(*h.opened));
            QCOMPARE(result.value<PassportProfile>().passportNo, "L898902C3");
            return;
        }
        QVERIFY(h.scan->isShown());
        QVERIFY(!h.scan->picking());
        QVERIFY(!h.scan->processing());
        QVERIFY(h.albumButton()->isEnabled());
        QCOMPARE(h.toasts(), QStringList {message});
    }

    void albumRunLeftWithoutResult_data()
    {
        QTest::addColumn<bool>("pick");
        QTest::newRow("picker cancelled") << false;
        QTest::newRow("crop screen left by back") << true;
    }

    void albumRunLeftWithoutResult()
    {
        QFETCH(bool, pick);
        ScanHarness h;
        auto log = std::make_shared<RecognizerLog>();
        // Set just to count: the recogniser is to be made after a crop has been returned, so both
        // ways of leaving early must end with none created.
        h.scan->setTextRecognizerFactory(
            [log] { return std::make_unique<ScriptedRecognizer>(log, RecognizedText {}, QString()); });
        const QString photo = m_plainPhoto;
        h.scan->setImagePicker([photo, pick]() -> QCoro::Task<std::optional<QString>> {
            if (!pick)
                co_return std::nullopt;
            co_return photo;
        });
        auto run = h.scan->pickFromAlbum();
        if (pick) {
            // The pop must wait for the crop screen, or it would take the scan screen off instead.
            QTRY_VERIFY(qobject_cast<PassportCropScreen *>(h.router->top()));
            h.router->pop();
        }
        waitForTask(std::move(run));
        QCOMPARE(log->created, 0);
        QVERIFY(h.toasts().isEmpty());
        QVERIFY(h.scan->isShown());
        QVERIFY(!h.scan->picking() && !h.scan->processing());
    }

    void secondPressWhileRunningIsIgnored()
    {
        ScanHarness h;
        int picks = 0;
        // The count goes up before the first suspension, that is, during the call itself. The
        // sleep then keeps the first run open while the second press arrives.
        h.scan->setImagePicker([&picks]() -> QCoro::Task<std::optional<QString>> {
            ++picks;
            co_await QCoro::sleepFor(std::chrono::milliseconds(50));
            co_return std::nullopt;
        });
        auto first = h.scan->pickFromAlbum();
        auto second = h.scan->pickFromAlbum();
        // Waited for first, although it started last: an ignored press has nothing to wait for and
        // ends by itself.
        waitForTask(std::move(second));
        waitForTask(std::move(first));
        QCOMPARE(picks, 1);
    }

    void liveScannerDeliversOnce()
    {
        ScanHarness h;
        LiveMrzScanner scanner(nullptr, {});
        h.scan->onScannerCreated(&scanner);
        QCOMPARE(h.scan->scannerController(), &scanner);
        // Set up before the deliveries, because a spy counts only the signals sent after it was
        // made.
        QSignalSpy closing(h.scan, &Screen::closeRequested);
        // Two results in a row, as a live camera may give before the screen has gone. Both zones
        // have rows of their own in parserTries, so the optionals hold a value here.
        scanner.deliver(*MrzScanScreen::parseCandidateLines(kTd3));
        scanner.deliver(*MrzScanScreen::parseCandidateLines(kTd1));
        QVERIFY(h.scan->resultHandled());
        QCOMPARE(closing.count(), 1);
        const QVariant result = waitForTask(std::move(*h.opened));
        QCOMPARE(result.value<PassportProfile>().givenName, "ANNA MARIA");
        QCOMPARE(result.value<PassportProfile>().sex, "Female");
    }

    void withoutCameraTheBodySaysSo()
    {
        // The label under test belongs to the body shown without a camera, so the case means
        // nothing on a machine that has one.
        if (LiveMrzScanner::cameraAvailable())
            QSKIP("This machine has a camera.");
        ScanHarness h;
        QCOMPARE(h.scan->title(), "Scan Passport MRZ");
        auto *label = h.scan->findChild<QLabel *>(QStringLiteral("noCameraLabel"));
        QVERIFY(label);
        QCOMPARE(label->text(), "No camera found. Use \"Select from album\".");
        QCOMPARE(h.albumButton()->toolTip(), "Select from album");
    }

    // A generated passport photo through the crop screen untouched, Tesseract and the OCR-B reader.
    void realAlbumRunReadsTheProfile_data()
    {
        // Carried as an int and cast back to MrzFormat where the passport is generated.
        QTest::addColumn<int>("format");
        QTest::addColumn<quint32>("seed");
        QTest::newRow("TD3") << int(MrzFormat::TD3) << 11u;
        QTest::newRow("TD1") << int(MrzFormat::TD1) << 12u;
    }

    void realAlbumRunReadsTheProfile()
    {
        QFETCH(int, format);
        QFETCH(quint32, seed);
        PassportDistortion distortion;
        distortion.rotationDeg = 2;
        distortion.noiseSigma = 4;
        distortion.jpegQuality = 85;
        const GeneratedPassport passport = generatePassport(seed, MrzFormat(format), distortion);
        const QString photo = m_photos.filePath(QStringLiteral("passport_%1.jpg").arg(seed));
        QVERIFY(savePassportImage(passport, distortion, photo));

        ScanHarness h;
        // Just the picker is replaced; no recogniser factory is set, so the screen works with its
        // own.
        h.scan->setImagePicker([photo]() -> QCoro::Task<std::optional<QString>> { co_return photo; });
        auto run = h.scan->pickFromAlbum();
        QVERIFY(h.pressScanWhenCropShows());
        waitForTask(std::move(run));
        // Comes before the wait for the profile: a failed run shows a toast and leaves the screen
        // open, and then nothing would end the task waited for below.
        QVERIFY2(h.toasts().isEmpty(), qPrintable(h.toasts().join(" / ")));
        const QVariant result = waitForTask(std::move(*h.opened));
        QVERIFY(result.canConvert<PassportProfile>());
        const PassportProfile p = result.value<PassportProfile>();
        QCOMPARE(p.id, QString());
        QCOMPARE(p.passportNo, passport.docNumber);
        QCOMPARE(p.issuingCountry, passport.country);
        QCOMPARE(p.nationality, passport.nationality);
        QCOMPARE(p.surname, passport.lastName);
        QCOMPARE(p.givenName, passport.name);
        QCOMPARE(p.sex, passport.sex == "M" ? "Male" : passport.sex == "F" ? "Female" : "None");
        // Brings the profile's date back to the zone's form: 1985-03-05 loses its century and
        // dashes and becomes 850305.
        QCOMPARE(p.dateOfBirthIso.mid(2).remove(u'-'), passport.birthDate);
        QCOMPARE(p.expiryDateIso.mid(2).remove(u'-'), passport.expDate);
        QVERIFY(leftoverCrops().isEmpty());
    }

    // Hard phone photos shown on a crop screen of 1200x800 and drawn as the frame shows them, grey
    // around the page, then read by the passport reader: exact or no answer.
    void frameCaptureGetsNoLookAlikeLetters_data()
    {
        QTest::addColumn<uint>("seed");
        QTest::addColumn<bool>("enlarged");
        // At four times the frame (as a photo zoomed in is captured): the number 077409335 came
        // back as O774O9335, each O leading 0 beyond how the dates' zeros lean towards O, the
        // second only just, and the two swaps, weighed 7 and 3, cancelling in the check.
        QTest::newRow("enlarged: O774O9335 for 077409335") << 4100117u << true;
        // At the photo's own pitch: OO3879 came back as 003879, each 0 leading O by less than 0.01,
        // and the page's print, which Tesseract reads 003879, taken to settle them.
        QTest::newRow("photo's pitch: 003879 for OO3879") << 4100121u << false;
    }
    void frameCaptureGetsNoLookAlikeLetters()
    {
        QFETCH(uint, seed);
        QFETCH(bool, enlarged);
        // Format, distortion and passport all follow from the one seed, so a row always gives the
        // same photo. A change in how the generator draws its numbers would turn these rows into
        // other photos.
        const MrzFormat format = randomFormat(seed);
        const PassportDistortion distortion = randomHardDistortion(seed, format);
        const GeneratedPassport passport = generatePassport(seed, format, distortion);
        const QString photo = m_photos.filePath(QStringLiteral("hard_%1.jpg").arg(seed));
        QVERIFY(savePassportImage(passport, distortion, photo));
        QWidget window;
        window.resize(1200, 800);
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        auto *crop = new PassportCropScreen(photo);
        column->addWidget(crop);
        window.show();
        // Lets the layout give the crop screen its size before the frame is drawn; the capture
        // depends on that size.
        QApplication::processEvents();
        const QString png = m_photos.filePath(QStringLiteral("hard_capture.png"));
        QFile file(png);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(PassportCropScreen::encodeCapture(crop->renderCaptureArea(
                    enlarged ? PassportCropScreen::kCaptureRatio : crop->captureRatio())))
            > 0);
        // Closed first so that all the bytes are on disk when the recogniser opens the file by its
        // path.
        file.close();
        TesseractRecognizer recognizer(&WindowsOcr::zoneLines);
        const RecognizedText text = waitForTask(recognizer.processImage(png));
        waitForTask(recognizer.close());
        const auto parsed = MrzScanScreen::parseCandidateLines(
            MrzScanScreen::collectCandidateLines(text), QDate::currentDate(), text.zoneVouched);
        // A zone that was not read passes; the test fails on a wrong number.
        if (parsed)
            QCOMPARE(parsed->documentNumber, passport.docNumber);
    }

    // The reader takes the capture's stored PNG apart itself, into grey levels: rows, channels
    // and deflate blocks must land where they belong or the zone would not read; a capture whose
    // image data is damaged is refused in one line.
    void readerReadsCaptureBytes_data()
    {
        QTest::addColumn<bool>("damaged");
        QTest::newRow("whole") << false;
        QTest::newRow("damaged") << true;
    }
    void readerReadsCaptureBytes()
    {
        QFETCH(bool, damaged);
        PassportDistortion distortion;
        distortion.rotationDeg = 3;
        const GeneratedPassport passport = generatePassport(13, MrzFormat::TD3, distortion);
        // Encoded straight from the generated image, with no crop screen involved, so a failure
        // points to the encoder or the reader.
        QByteArray png = PassportCropScreen::encodeCapture(passport.image);
        QVERIFY(!png.isEmpty());
        // XOR with a mask other than zero changes the byte whatever its value was.
        if (damaged)
            png[png.size() / 2] = char(png[png.size() / 2] ^ 0x5A);
        const QString path = m_photos.filePath(QStringLiteral("capture.png"));
        QFile file(path);
        // Both rows write to the same path, so the earlier content has to go.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(png);
        file.close();

        QProcess reader;
        // The reader's path comes from the environment and must be set for the run. If the program
        // cannot start, waitForFinished returns false and the test fails there.
        reader.start(qEnvironmentVariable("KELMOR_OCR_PATH"), {QStringLiteral("--path"), path});
        QVERIFY(reader.waitForFinished(60000));
        const QString out = QString::fromUtf8(reader.readAllStandardOutput());
        // Trimming removes the final line end, so a count of no '\n' below means a message of one
        // line.
        const QByteArray err = reader.readAllStandardError().trimmed();
        if (damaged) {
            // A damaged capture must not yield the number, not even next to an error message.
            QVERIFY2(!out.contains(passport.docNumber), qPrintable(out));
            QCOMPARE(err.count('\n'), 0);
            QVERIFY2(err.startsWith("kelmor-ocr: "), err.constData());
            return;
        }
        QVERIFY2(out.contains(QStringLiteral("DocNumber=\"%1\"").arg(passport.docNumber)), err.constData());
        QVERIFY(out.contains(QStringLiteral("LastName=\"%1\"").arg(passport.lastName)));
        QVERIFY(out.contains(QStringLiteral("BirthDate=\"%1\"").arg(passport.birthDate)));
    }

private:
    QTemporaryDir m_photos;
    QTemporaryDir m_temp;
    QString m_plainPhoto;
};

// The moc output is included after this because the class with Q_OBJECT is declared in a source
// file and not in a header.
KELMOR_TEST_MAIN(MrzScanScreenTest)
#include "mrz_scan_screen_test.moc"

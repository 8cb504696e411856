/*
 * Turns a camera frame or an album photo into a profile by finding the machine-readable zone in
 * its recognised text. LiveMrzScanner takes a frame when wantsFrame agrees, reads it in readFrame
 * and hands a parsed zone to the handler set in onScannerCreated; pickFromAlbum goes from picker
 * to crop screen to a private temporary file to the recogniser. Both paths share
 * collectCandidateLines and parseCandidateLines and end in onParsed. Both are coroutines that may
 * outlive their object, so after an await they test a QPointer before using members.
 */
#include "mrz_scan_screen.h"

#include "app/router.h"
#include "capture_icons.h"
#include "passport_crop_screen.h"
#include "passport_reader_client.h"
#include "platform/tesseract_recognizer.h"
#include "platform/toaster.h"
#include "profile_from_mrz.h"
#include "ui/image_file_picker.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <QCoro/QCoroSignal>

#include <exception>
#include <stdexcept>

using namespace mrz;

namespace {

TextRecognizerFactory defaultRecognizers()
{
    return [] { return std::make_unique<TesseractRecognizer>(&WindowsOcr::zoneLines); };
}

// Whether a document number read by the text recogniser alone keeps its check digit with one or
// two of its letters read as the digits they resemble (O for 0, S for 5, B for 8...). The
// recogniser reports no per-glyph certainty, and such swaps can cancel in the check: O774O9335
// holds just as 077409335 does. A number whose digits might be letters is taken as read; the
// other way round, nine passports in ten would be in doubt.
bool numberHoldsWithDigitsForLetters(const QString &number)
{
    // A single G read for 6 always cancels: G counts 16 in the check, ten more than 6, and ten
    // times a weight of 7, 3 or 1 leaves the last digit alone. The other letters here need a
    // partner.
    static const QHash<QChar, QChar> kDigitFor {{u'O', u'0'}, {u'D', u'0'}, {u'Q', u'0'}, {u'I', u'1'},
        {u'Z', u'2'}, {u'S', u'5'}, {u'G', u'6'}, {u'B', u'8'}};
    const QString field = number.size() < 9 ? number + QString(9 - number.size(), kMrzFiller) : number;
    const int check = mrzCheckDigit(field);
    QList<qsizetype> swappable;
    for (qsizetype i = 0; i < field.size(); ++i)
        if (kDigitFor.contains(field[i]))
            swappable << i;
    // Tests one set of swaps on a fresh copy. For O774O9335, O counts 24: swapping the first
    // (weight 7) takes 168 off the sum and the second (weight 3) takes 72, together 240, so the
    // last digit stays; either swap alone changes it.
    auto holdsWith = [&](std::initializer_list<qsizetype> at) {
        QString other = field;
        for (qsizetype i : at)
            other[i] = kDigitFor.value(field[i]);
        return mrzCheckDigit(other) == check;
    };
    for (qsizetype a = 0; a < swappable.size(); ++a) {
        if (holdsWith({swappable[a]}))
            return true;
        for (qsizetype b = a + 1; b < swappable.size(); ++b)
            if (holdsWith({swappable[a], swappable[b]}))
                return true;
    }
    return false;
}

// The cropped photo holds passport data: readable by this user only, and never written through a
// name that someone else created first.
void writePrivateFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // NewOnly makes the open fail when the name exists, and the permissions are given at creation
    // instead of being narrowed afterwards. Nothing is removed on this failure, as a file found
    // there is not ours.
    if (!file.open(
            QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw std::runtime_error(QCoreApplication::translate("MrzScanScreen", "Could not write %1: %2")
                                     .arg(QDir::toNativeSeparators(path), file.errorString())
                                     .toStdString());
    // write may only fill QFile's buffer, so a full disk can first show up at flush.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        // The reason is copied before close and remove, which can replace the error text.
        const QString reason = file.errorString();
        file.close();
        file.remove();
        throw std::runtime_error(QCoreApplication::translate("MrzScanScreen", "Could not write %1: %2")
                                     .arg(QDir::toNativeSeparators(path), reason)
                                     .toStdString());
    }
}

// Runs on a flag's way off only while the screen is still shown, whatever ended the run.
struct FlagReset
{
    std::function<void()> reset;
    // Runs on co_return, on an exception and at the normal end alike; guards in one function fire
    // last declared first, so processing goes off before picking.
    ~FlagReset()
    {
        if (reset)
            reset();
    }
};

// A white frame in the middle of the camera picture where the passport's data page goes.
class ScannerGuide : public QWidget
{
public:
    explicit ScannerGuide(QWidget *parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        parent->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The frame is centred: in a preview 1000 wide it spans x from 75 to 925. Its height
        // follows from the crop screen's ratio, so both screens ask for the same shape.
        const qreal w = width() * 0.85;
        const QRectF guide((width() - w) / 2, (height() - w / PassportCropScreen::kFrameRatio) / 2, w,
            w / PassportCropScreen::kFrameRatio);
        p.setPen(QPen(Qt::white, 3));
        p.drawRoundedRect(guide, 10, 10);
    }
};

} // namespace

// ---------------------------------------------------------------------------------------------

LiveMrzScanner::LiveMrzScanner(
    std::unique_ptr<CameraFeed> camera, TextRecognizerFactory recognizers, QObject *parent)
    : QObject(parent)
    , m_camera(std::move(camera))
    , m_recognizers(std::move(recognizers))
{
    // The callbacks may hold a plain this because the scanner owns the camera. The task from
    // readFrame is dropped here: a QCoro task starts at once and runs on without its handle.
    if (m_camera)
        m_camera->setFrameHandler(
            [this] { return wantsFrame(); }, [this](const QImage &image) { readFrame(image); });
}

LiveMrzScanner::~LiveMrzScanner() = default;

bool LiveMrzScanner::cameraAvailable()
{
    // The leading :: picks the free function; without it this method would call itself.
    return ::cameraAvailable();
}

void LiveMrzScanner::startPreview()
{
    if (m_camera)
        m_camera->start();
}

void LiveMrzScanner::deliver(const MrzResult &result)
{
    if (m_handler)
        m_handler(result);
}

bool LiveMrzScanner::wantsFrame()
{
    // One frame at a time, a few a second: recognition takes longer than a frame lasts.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // The 700 ms count from the start of the last accepted frame. One accepted at 10000 and read
    // by 10300 blocks the next until 10700; if reading lasts until 11200, m_reading holds frames
    // back and the next is taken at once.
    if (m_reading || now - m_lastReadMs < 700)
        return false;
    m_lastReadMs = now;
    return true;
}

// Writes the frame to a temporary file, recognises it, parses the text and delivers a zone if
// there is one. A failed save or recognition ends quietly with m_reading cleared.
QCoro::Task<> LiveMrzScanner::readFrame(QImage image)
{
    QPointer<LiveMrzScanner> self(this);
    m_reading = true;
    const TextRecognizerFactory makeRecognizer = m_recognizers;
    std::optional<MrzResult> parsed;
    try {
        QTemporaryFile file(QDir::tempPath() + QStringLiteral("/kelmor_scan_XXXXXX.png"));
        if (file.open() && image.save(&file, "PNG")) {
            // Closing writes out what is buffered and lets the recogniser open the file by name.
            // The file is deleted when this object goes out of scope, after the recogniser has
            // closed.
            file.close();
            std::unique_ptr<TextRecognizer> recognizer = makeRecognizer();
            // co_await is not allowed inside a catch block, so the failure is kept here and close
            // is awaited after it on both outcomes.
            std::exception_ptr failure;
            RecognizedText text;
            try {
                text = co_await recognizer->processImage(file.fileName());
            } catch (...) {
                failure = std::current_exception();
            }
            co_await recognizer->close();
            if (!failure)
                parsed = MrzScanScreen::parseCandidateLines(
                    MrzScanScreen::collectCandidateLines(text), QDate::currentDate(), text.zoneVouched);
        }
    } catch (const std::exception &) {
        // A frame that cannot be read is followed by the next one.
    }
    if (!self)
        co_return;
    // Cleared before deliver, whose handler may close the screen that owns this scanner.
    m_reading = false;
    if (parsed)
        deliver(*parsed);
}

// ---------------------------------------------------------------------------------------------

MrzScanScreen::MrzScanScreen(Router &router, QWidget *parent)
    : Screen(parent)
    , m_router(router)
    , m_recognizers(defaultRecognizers())
{
    setObjectName(QStringLiteral("mrzScanScreen"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#mrzScanScreen { background: black; }"));
    m_imagePicker = [this] { return pickWithDialog(); };

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    if (std::unique_ptr<CameraFeed> camera = openCameraFeed(this)) {
        m_preview = camera->preview();
        m_preview->setObjectName(QStringLiteral("scannerView"));
        column->addWidget(m_preview, 1);
        new ScannerGuide(m_preview);
        // The scanner gets its own copy of the factory here, so a later setTextRecognizerFactory
        // reaches the album path alone.
        onScannerCreated(new LiveMrzScanner(std::move(camera), m_recognizers, this));
    } else {
        // Where no camera is present the album path alone serves.
        m_noCamera = new QLabel(tr("No camera found. Use \"Select from album\"."), this);
        m_noCamera->setObjectName(QStringLiteral("noCameraLabel"));
        m_noCamera->setAlignment(Qt::AlignCenter);
        m_noCamera->setWordWrap(true);
        m_noCamera->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 0.75);"));
        column->addWidget(m_noCamera, 1);
    }

    m_overlay = new QWidget(this);
    m_overlay->setObjectName(QStringLiteral("processingOverlay"));
    m_overlay->setAttribute(Qt::WA_StyledBackground);
    m_overlay->setStyleSheet(QStringLiteral("#processingOverlay { background: rgba(0, 0, 0, 128); }"
                                            " QLabel { color: white; background: transparent; }"));
    auto *overlayColumn = new QVBoxLayout(m_overlay);
    overlayColumn->addStretch(1);
    m_spinner = new QLabel(m_overlay);
    m_spinner->setAlignment(Qt::AlignCenter);
    overlayColumn->addWidget(m_spinner);
    auto *analyzing = new QLabel(tr("Analyzing passport image..."), m_overlay);
    analyzing->setObjectName(QStringLiteral("analyzingLabel"));
    analyzing->setAlignment(Qt::AlignCenter);
    overlayColumn->addWidget(analyzing);
    overlayColumn->addStretch(1);
    m_overlay->hide();

    m_spinnerTimer = new QTimer(this);
    // Twelve steps of 80 ms make a turn of just under a second.
    m_spinnerTimer->setInterval(80);
    connect(m_spinnerTimer, &QTimer::timeout, this, [this] {
        m_spinnerStep = (m_spinnerStep + 1) % 12;
        m_spinner->setPixmap(captureIcons::spinner(Qt::white, m_spinnerStep).pixmap(36, 36));
    });
}

MrzScanScreen::~MrzScanScreen() = default;

QString MrzScanScreen::title() const
{
    return tr("Scan Passport MRZ");
}

void MrzScanScreen::decorateTitleBar(TitleBar &bar)
{
    m_albumButton = new QToolButton(&bar);
    m_albumButton->setObjectName(QStringLiteral("selectFromAlbumAction"));
    m_albumButton->setToolTip(tr("Select from album"));
    m_albumButton->setIcon(captureIcons::photoLibrary(palette().color(QPalette::WindowText)));
    m_albumButton->setIconSize(QSize(24, 24));
    m_albumButton->setAutoRaise(true);
    connect(m_albumButton, &QToolButton::clicked, this, [this] { pickFromAlbum(); });
    bar.addAction(m_albumButton);
    rebuild();
}

// Brings button, overlay and spinner in line with m_processing and m_picking after either is set.
// stateChanged goes out on each call, even when the flag kept its value.
void MrzScanScreen::rebuild()
{
    if (m_albumButton)
        m_albumButton->setEnabled(!m_processing && !m_picking);
    m_overlay->setGeometry(rect());
    m_overlay->setVisible(m_processing);
    if (m_processing) {
        m_overlay->raise();
        m_spinner->setPixmap(captureIcons::spinner(Qt::white, m_spinnerStep).pixmap(36, 36));
        m_spinnerTimer->start();
    } else {
        m_spinnerTimer->stop();
    }
    Q_EMIT stateChanged();
}

void MrzScanScreen::resizeEvent(QResizeEvent *event)
{
    Screen::resizeEvent(event);
    m_overlay->setGeometry(rect());
}

void MrzScanScreen::setProcessing(bool on)
{
    m_processing = on;
    rebuild();
}

void MrzScanScreen::setPicking(bool on)
{
    m_picking = on;
    rebuild();
}

void MrzScanScreen::onScannerCreated(LiveMrzScanner *controller)
{
    m_scannerController = controller;
    controller->setResultHandler([this](const MrzResult &result) {
        // The first zone wins. The latch is set before onParsed, so a zone delivered while the
        // screen closes cannot close it twice.
        if (m_resultHandled)
            return;
        m_resultHandled = true;
        onParsed(result);
    });
    // Started last, so the first frame already finds a handler.
    controller->startPreview();
}

QCoro::Task<std::optional<QString>> MrzScanScreen::pickWithDialog()
{
    return pickImageFile(this, QStringLiteral("albumDialog"), tr("Select from album"),
        tr("Images (*.jpg *.jpeg *.png *.bmp *.webp *.tif *.tiff)"));
}

// Takes one photo through picker, crop screen and recogniser. A cancel at the picker or crop
// screen ends it silently; unreadable text or an exception ends it with a toast and leaves the
// screen open for another go.
QCoro::Task<> MrzScanScreen::pickFromAlbum()
{
    if (m_picking)
        co_return;
    QPointer<MrzScanScreen> self(this);
    setPicking(true);
    // Lives to the end of the run, not just of the picker, so the album button stays off through
    // cropping and recognition too.
    FlagReset pickingOff {[self] {
        if (self && self->isShown())
            self->setPicking(false);
    }};

    const ImagePicker picker = m_imagePicker; // the screen may go while the picker is open
    const std::optional<QString> picked = co_await picker();
    if (!picked || !self || !isShown())
        co_return;

    setProcessing(true);
    FlagReset processingOff {[self] {
        if (self && self->isShown())
            self->setProcessing(false);
    }};
    try {
        auto *crop = new PassportCropScreen(*picked);
        const QVariant cropped = co_await m_router.open(crop);
        if (!cropped.isValid() || !self || !isShown())
            co_return;
        const QByteArray png = cropped.toByteArray();

        const QDir temp(QDir::tempPath());
        if (!temp.exists() && !QDir().mkpath(temp.path()))
            throw std::runtime_error(tr("Could not create the temporary folder %1.")
                                         .arg(QDir::toNativeSeparators(temp.path()))
                                         .toStdString());
        // The time in milliseconds only keeps names apart; if two still meet, writePrivateFile
        // refuses and the run ends with an error instead of overwriting.
        const QString file = temp.path() + QStringLiteral("/passport_crop_")
            + QString::number(QDateTime::currentMSecsSinceEpoch()) + QStringLiteral(".png");
        writePrivateFile(file, png);

        const TextRecognizerFactory makeRecognizer = m_recognizers;
        std::unique_ptr<TextRecognizer> recognizer = makeRecognizer();
        std::exception_ptr failure;
        RecognizedText text;
        // The failure is held back so that the file is deleted and the recogniser closed before it
        // is thrown again to the outer handler.
        try {
            text = co_await recognizer->processImage(file);
        } catch (...) {
            failure = std::current_exception();
        }
        // Deleted in every case: passport data does not stay behind in the temporary folder.
        QFile::remove(file);
        co_await recognizer->close();
        if (failure)
            std::rethrow_exception(failure);
        if (!self || !isShown())
            co_return;

        const QStringList lines = collectCandidateLines(text);
        if (lines.isEmpty()) {
            showError(tr("No MRZ lines detected. Please ensure lines are inside the frame."));
            co_return;
        }
        const std::optional<MrzResult> parsed
            = parseCandidateLines(lines, QDate::currentDate(), text.zoneVouched);
        if (!parsed) {
            showError(tr("Could not read MRZ. Please adjust alignment and rotation."));
            co_return;
        }
        onParsed(*parsed);
    } catch (const std::exception &e) {
        if (self)
            showError(tr("Processing failed: %1").arg(QString::fromUtf8(e.what())));
    }
}

// Upper-casing comes before the filter, which keeps capitals alone. Characters outside the zone's
// alphabet are dropped, not replaced, so the line gets shorter: "P<uto eriksson«<" becomes
// "P<UTOERIKSSON<".
QString MrzScanScreen::cleanLine(const QString &line)
{
    static const QRegularExpression kNotMrz(QStringLiteral("[^A-Z0-9<]"));
    QString cleaned = line.trimmed();
    cleaned.remove(u' ');
    cleaned = cleaned.toUpper();
    cleaned.remove(kNotMrz);
    return cleaned;
}

QStringList MrzScanScreen::collectCandidateLines(const RecognizedText &text)
{
    QList<RecognizedTextBlock> blocks = text.blocks;
    // Stable, so blocks with the same top keep the recogniser's order.
    std::stable_sort(
        blocks.begin(), blocks.end(), [](const RecognizedTextBlock &a, const RecognizedTextBlock &b) {
            return a.boundingBox.top() < b.boundingBox.top();
        });
    QStringList kept;
    for (const RecognizedTextBlock &block : std::as_const(blocks))
        for (const QString &line : block.lines) {
            const QString cleaned = cleanLine(line);
            // Full zone lines have 30, 36 or 44 characters; the lower bound lets a line that lost
            // a few through to parseMrz and still drops short print such as a date.
            if (cleaned.size() >= kMinLineLength)
                kept << cleaned;
        }
    return kept;
}

std::optional<MrzResult> MrzScanScreen::parseCandidateLines(
    const QStringList &lines, QDate today, bool vouched)
{
    // The zone is at the foot of the page, so print picked up above it is shed by taking lines
    // from the end. Four lines give three tries: all four, the last two, the last three; three
    // lines give two, and two or fewer give one.
    QList<QStringList> tries {lines};
    if (lines.size() > 2)
        tries << lines.mid(lines.size() - 2);
    if (lines.size() > 3)
        tries << lines.mid(lines.size() - 3);
    for (const QStringList &attempt : std::as_const(tries)) {
        const std::optional<MrzResult> result = parseMrz(attempt, today);
        // A zone whose check digits hold can still carry a date that does not exist, or a number the
        // check cannot tell from another.
        if (result && result->birthDate && result->expiryDate
            && (vouched || !numberHoldsWithDigitsForLetters(result->documentNumber)))
            return result;
    }
    return std::nullopt;
}

// Both paths meet here. If the screen is no longer shown, the profile is dropped.
void MrzScanScreen::onParsed(const MrzResult &result)
{
    const PassportProfile profile = profileFromMrz(MrzFields::fromResult(result), QStringLiteral("None"));
    if (isShown())
        closeWithResult(QVariant::fromValue(profile));
}

void MrzScanScreen::showError(const QString &text)
{
    if (isShown())
        Toaster::of(this).enqueue(text);
}

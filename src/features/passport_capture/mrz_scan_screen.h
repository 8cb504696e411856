#pragma once

#include "features/profiles/profile.h"
#include "mrz/mrz_parser.h"
#include "platform/camera_feed.h"
#include "platform/text_recognizer.h"
#include "ui/screen.h"

#include <QDate>
#include <QMetaType>
#include <QPointer>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QTimer;
class QToolButton;
class Router;

// The live camera scanner: shows the rear camera and reads the MRZ of its frames, one frame at a
// time, handing every zone read with valid check digits to its result handler.
class LiveMrzScanner : public QObject
{
    Q_OBJECT
public:
    using ResultHandler = std::function<void(const mrz::MrzResult &)>;

    // Without a camera the scanner shows nothing and never reports a result.
    LiveMrzScanner(
        std::unique_ptr<CameraFeed> camera, TextRecognizerFactory recognizers, QObject *parent = nullptr);
    ~LiveMrzScanner() override;

    static bool cameraAvailable();

    void setResultHandler(ResultHandler handler) { m_handler = std::move(handler); }
    void startPreview();
    // Hands a parsed zone to the handler, as a read frame does.
    void deliver(const mrz::MrzResult &result);

private:
    bool wantsFrame();
    QCoro::Task<> readFrame(QImage image);

    std::unique_ptr<CameraFeed> m_camera;
    TextRecognizerFactory m_recognizers;
    ResultHandler m_handler;
    bool m_reading = false;
    qint64 m_lastReadMs = 0;
};

// Reads a passport's MRZ, live from the camera or from an album photo framed on the crop screen,
// and closes with the new profile (QVariant::fromValue(PassportProfile)), or nothing when the user
// goes back.
class MrzScanScreen : public Screen
{
    Q_OBJECT
public:
    using ImagePicker = std::function<QCoro::Task<std::optional<QString>>()>;

    // A cleaned line needs this many characters to count as a candidate zone line.
    static constexpr int kMinLineLength = 25;

    explicit MrzScanScreen(Router &router, QWidget *parent = nullptr);
    ~MrzScanScreen() override;

    QString title() const override;
    void decorateTitleBar(TitleBar &bar) override;

    // --- state ---
    LiveMrzScanner *scannerController() const { return m_scannerController; }
    bool resultHandled() const { return m_resultHandled; }
    bool processing() const { return m_processing; }
    bool picking() const { return m_picking; }

    // Picks one photo; a file dialog unless a test replaces it. None when cancelled.
    void setImagePicker(ImagePicker picker) { m_imagePicker = std::move(picker); }
    // Makes the text recogniser of one run; Tesseract with the OCR-B reader unless replaced.
    void setTextRecognizerFactory(TextRecognizerFactory factory) { m_recognizers = std::move(factory); }

    // --- operations ---
    QCoro::Task<> pickFromAlbum();
    void onScannerCreated(LiveMrzScanner *controller);
    void onParsed(const mrz::MrzResult &result);
    void showError(const QString &text);

    // --- the album path's pure steps ---
    // The cleaned candidate lines of recognised text: blocks top first, lines in their order,
    // blanks dropped, upper case, nothing but A-Z, 0-9 and "<", at least kMinLineLength long.
    static QStringList collectCandidateLines(const RecognizedText &text);
    static QString cleanLine(const QString &line);
    // The parser's tries: all lines, then the last 2 (more than 2 lines), then the last 3 (more
    // than 3). The first zone that parses with valid check digits and real dates wins, and, unless
    // `vouched` (RecognizedText::zoneVouched), a document number whose check no look-alike letter
    // read for a digit could have made hold.
    static std::optional<mrz::MrzResult> parseCandidateLines(
        const QStringList &lines, QDate today = QDate::currentDate(), bool vouched = false);

Q_SIGNALS:
    void stateChanged();

private:
    QCoro::Task<std::optional<QString>> pickWithDialog();
    void setProcessing(bool on);
    void setPicking(bool on);
    void rebuild();
    void resizeEvent(QResizeEvent *event) override;

    Router &m_router;
    ImagePicker m_imagePicker;
    TextRecognizerFactory m_recognizers;
    LiveMrzScanner *m_scannerController = nullptr;
    bool m_resultHandled = false;
    bool m_processing = false;
    bool m_picking = false;

    QWidget *m_preview = nullptr;
    QLabel *m_noCamera = nullptr;
    QWidget *m_overlay = nullptr;
    QLabel *m_spinner = nullptr;
    QToolButton *m_albumButton = nullptr;
    QTimer *m_spinnerTimer = nullptr;
    int m_spinnerStep = 0;
};

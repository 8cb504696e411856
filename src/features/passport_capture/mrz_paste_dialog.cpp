#include "mrz_paste_dialog.h"

#include "profile_from_mrz.h"

#include "mrz/mrz_parser.h"
#include "ui/dialog_answer.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

using namespace mrz;

namespace {

QString joinedNames(const QStringList &names)
{
    QString joined = names.first();
    for (qsizetype i = 1; i < names.size(); ++i)
        joined = i + 1 < names.size()
            ? QCoreApplication::translate("MrzPasteDialog", "%1, %2", "the list so far, then one more")
                  .arg(joined, names[i])
            : QCoreApplication::translate("MrzPasteDialog", "%1 and %2", "the list so far, then its last")
                  .arg(joined, names[i]);
    return joined;
}

} // namespace

MrzPasteDialog::MrzPasteDialog(QWidget *parent)
    : QDialog(parent)
    , m_text(new QPlainTextEdit(this))
    , m_message(new QLabel(this))
    , m_fill(nullptr)
{
    setObjectName(QStringLiteral("mrzPasteDialog"));
    setWindowTitle(tr("Paste the MRZ lines"));
    auto *column = new QVBoxLayout(this);
    auto *intro = new QLabel(tr("Type or paste the two lines at the bottom of the passport's photo page "
                                "(three lines on an ID card), as they are printed, with every <."),
        this);
    intro->setWordWrap(true);
    column->addWidget(intro);

    m_text->setObjectName(QStringLiteral("mrzText"));
    m_text->setAccessibleName(tr("Machine-readable zone"));
    m_text->setTabChangesFocus(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    m_text->setFont(mono);
    m_text->setPlaceholderText(QStringLiteral("P<UTOERIKSSON<<ANNA<MARIA<<<<<<<<<<<<<<<<<<<\n"
                                              "L898902C36UTO7408122F1204159ZE184226B<<<<<10"));
    const QFontMetrics metrics(mono);
    m_text->setMinimumWidth(metrics.horizontalAdvance(QString(46, QLatin1Char('M'))) + 24);
    m_text->setFixedHeight(metrics.lineSpacing() * 4 + 16);
    column->addWidget(m_text);

    m_message->setObjectName(QStringLiteral("mrzMessage"));
    m_message->setWordWrap(true);
    m_message->setTextFormat(Qt::PlainText);
    QPalette red = m_message->palette();
    red.setColor(QPalette::WindowText, QColor(0xB3, 0x26, 0x1E));
    m_message->setPalette(red);
    m_message->hide();
    column->addWidget(m_message);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setText(tr("Cancel")); // Qt has no Thai for its own buttons
    cancel->setObjectName(QStringLiteral("cancelButton"));
    m_fill = buttons->addButton(tr("Fill the form"), QDialogButtonBox::AcceptRole);
    m_fill->setObjectName(QStringLiteral("fillButton"));
    m_fill->setDefault(true);
    m_fill->setEnabled(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &MrzPasteDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &MrzPasteDialog::reject);
    column->addWidget(buttons);
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] {
        m_fill->setEnabled(!m_text->toPlainText().trimmed().isEmpty());
        m_message->hide();
    });
}

MrzPasteDialog::Reading MrzPasteDialog::read(const QString &text, QDate today)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QString cleaned = line.toUpper().remove(blanks);
        if (!cleaned.isEmpty())
            lines << cleaned;
    }
    if (lines.isEmpty())
        return {std::nullopt, tr("Type or paste the lines first.")};
    const std::optional<MrzResult> zone = readMrz(lines, today);
    if (!zone)
        return {std::nullopt,
            tr("These lines are not a machine-readable zone: a passport has two lines of 44 characters, "
               "an ID card two of 36 or three of 30, made of A–Z, 0–9 and <.")};
    QStringList failed;
    if (!zone->documentNumberCheck.valid)
        failed << tr("the document number");
    if (!zone->birthDateCheck.valid)
        failed << tr("the date of birth");
    if (!zone->expiryDateCheck.valid)
        failed << tr("the date of expiry");
    if (zone->format == MrzFormat::TD3 && !zone->personalNumberCheck.valid)
        failed << tr("the personal number");
    if (!zone->compositeCheck.valid)
        failed << tr("the whole zone");
    if (!failed.isEmpty())
        return {std::nullopt,
            (failed.size() == 1
                    ? tr("The check digit of %1 does not match. A character is probably mistyped: "
                         "compare the lines with the passport.")
                    : tr("The check digits of %1 do not match. A character is probably mistyped: "
                         "compare the lines with the passport."))
                .arg(joinedNames(failed))};

    return {profileFromMrz(MrzFields::fromResult(*zone), QStringLiteral("Unknown")), QString()};
}

void MrzPasteDialog::accept()
{
    const Reading reading = read(m_text->toPlainText());
    if (!reading.profile) {
        m_message->setText(reading.problem);
        m_message->show();
        // The message takes room of its own rather than squeezing the lines.
        adjustSize();
        m_text->setFocus();
        return;
    }
    m_profile = reading.profile;
    QDialog::accept();
}

QCoro::Task<std::optional<PassportProfile>> askForMrzLines(QWidget *parent)
{
    QPointer<MrzPasteDialog> dialog = new MrzPasteDialog(parent);
    dialog->open();
    const std::optional<int> answer = co_await dialogAnswer(dialog);
    if (!dialog)
        co_return std::nullopt;
    const std::optional<PassportProfile> profile = dialog->profile();
    dialog->deleteLater();
    if (answer != QDialog::Accepted)
        co_return std::nullopt;
    co_return profile;
}

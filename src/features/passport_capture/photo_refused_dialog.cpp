/*
 * Explains a refused photo and lets the user pick how to go on. The constructor shows the text
 * that explanation() finds for the reason, and each button ends the dialog with a WayOn value as
 * its result code. askWayOnAfterRefusal creates the dialog, waits for that code, schedules the
 * deletion and converts the code back to a WayOn.
 */
#include "photo_refused_dialog.h"

#include "ui/dialog_answer.h"

#include <QDialogButtonBox>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

PhotoRefusedDialog::PhotoRefusedDialog(const QString &refusal, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("photoRefusedDialog"));
    setWindowTitle(tr("The photo could not be read"));
    // Closing must not delete the dialog, since askWayOnAfterRefusal disposes of it once it has
    // the answer.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto *column = new QVBoxLayout(this);
    auto *text = new QLabel(explanation(refusal), this);
    text->setObjectName(QStringLiteral("refusalExplanation"));
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setMinimumWidth(380);
    column->addWidget(text);

    auto *buttons = new QDialogButtonBox(this);
    // ActionRole buttons make the button box emit neither accepted nor rejected, so each click
    // calls done() itself. The enum value becomes the result code: "Paste the MRZ lines" ends the
    // dialog with 2.
    const auto add = [this, buttons](const QString &label, const char *name, WayOn way) {
        QPushButton *button = buttons->addButton(label, QDialogButtonBox::ActionRole);
        button->setObjectName(QLatin1String(name));
        connect(button, &QPushButton::clicked, this, [this, way] { done(way); });
        return button;
    };
    QPushButton *another = add(tr("Try another photo"), "anotherPhotoButton", AnotherPhoto);
    add(tr("Paste the MRZ lines"), "pasteLinesButton", PasteLines);
    add(tr("Enter by hand"), "byHandButton", ByHand);
    QPushButton *close = buttons->addButton(QDialogButtonBox::Close);
    close->setText(tr("Close")); // Qt has no Thai for its own buttons
    close->setObjectName(QStringLiteral("closeButton"));
    // Closed is 0, the same number as QDialog::Rejected, so Escape and this button give the same
    // result.
    connect(close, &QPushButton::clicked, this, [this] { done(Closed); });
    column->addWidget(buttons);
    another->setDefault(true);
    another->setFocus(Qt::OtherFocusReason);
}

QString PhotoRefusedDialog::explanation(const QString &refusal)
{
    if (refusal == QLatin1String("NoZone"))
        return tr("No machine-readable zone was found in this photo: the two lines of letters, digits "
                  "and <<< at the bottom of the passport's photo page (three lines on the back of an ID "
                  "card). Take the photo with the whole page in the picture.");
    if (refusal == QLatin1String("ZoneUnclear") || refusal == QLatin1String("ImageUnreadable"))
        return tr("The lines at the bottom of the page are too blurred or too small to read. Take the "
                  "photo again closer to the page, in even light, and hold still.");
    if (refusal == QLatin1String("ChecksDoNotHold"))
        return tr("What was read does not match the check digits printed in the zone, so it was not "
                  "used. Type the lines as they are printed, or enter the details by hand.");
    static const QHash<QString, QString> fields {
        {QStringLiteral("DocumentNumberUncertain"), tr("the passport number")},
        {QStringLiteral("BirthDateUncertain"), tr("the date of birth")},
        {QStringLiteral("ExpiryDateUncertain"), tr("the date of expiry")},
        {QStringLiteral("NameUncertain"), tr("the name")},
        {QStringLiteral("IssuingStateUncertain"), tr("the issuing country")},
        {QStringLiteral("NationalityUncertain"), tr("the nationality")},
        {QStringLiteral("SexUncertain"), tr("the sex")},
        {QStringLiteral("OtherFieldUncertain"), tr("a field of the zone")},
    };
    // The field name is put into a shared sentence: "SexUncertain" gives "The zone was found, but
    // the sex could not be read with certainty". An empty or unlisted reason falls through to the
    // general advice below.
    if (const auto field = fields.constFind(refusal); field != fields.constEnd())
        return tr("The zone was found, but %1 could not be read with certainty, so nothing was "
                  "guessed. A sharper photo without glare on the lines may read; or type the lines.")
            .arg(*field);
    return tr("The passport reader could not read this photo. Try a sharper photo of the whole page, "
              "or type the lines at the bottom of the page.");
}

QCoro::Task<PhotoRefusedDialog::WayOn> askWayOnAfterRefusal(QString refusal, QWidget *parent)
{
    // The parent owns the dialog and may destroy it during the wait; the QPointer then turns null
    // and the deletion below is skipped.
    QPointer<PhotoRefusedDialog> dialog = new PhotoRefusedDialog(refusal, parent);
    dialog->show();
    const std::optional<int> answer = co_await dialogAnswer(dialog);
    // deleteLater keeps the object alive until control is back in the event loop, which matters if
    // the coroutine was resumed from one of the dialog's own signals.
    if (dialog)
        dialog->deleteLater();
    if (!answer)
        co_return PhotoRefusedDialog::Closed;
    // The cast relies on done() being given WayOn values only, or 0 from a rejected dialog.
    co_return PhotoRefusedDialog::WayOn(*answer);
}

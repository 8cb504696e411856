/*
 * Shows one profile as a read-only list of labels and values, with a delete button below it and an
 * Edit button in the title bar. The screen holds its own copy of the profile; showItems builds the
 * rows from it at construction and again after the editor has returned a saved one. Editing and
 * deletion are coroutines that can outlast the screen, so they hold guarded pointers and check
 * them after waiting, before touching it.
 */
#include "profile_detail_screen.h"

#include "app/app_context.h"
#include "app/router.h"
#include "passport_validity.h"
#include "platform/toaster.h"
#include "profile_editor_screen.h"
#include "profiles_controller.h"
#include "ui/dialog_answer.h"
#include "ui/list_icons.h"
#include "ui/list_tile.h"
#include "ui/shown_date.h"
#include "ui/ui_task.h"

#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QColor destructiveRed(0xB3, 0x26, 0x1E);
const QColor destructiveGround(0xFC, 0xE8, 0xE6);

// A value that is present but empty counts as missing, so an optional field never leaves a blank
// row.
bool hasText(const std::optional<QString> &value)
{
    return value && !value->isEmpty();
}

} // namespace

ProfileDetailScreen::ProfileDetailScreen(
    AppContext &context, Router &router, PassportProfile profile, QWidget *parent)
    : Screen(parent)
    , m_context(context)
    , m_router(router)
    , m_profile(std::move(profile))
    , m_items(new QVBoxLayout)
{
    setObjectName(QStringLiteral("profileDetailScreen"));
    QVBoxLayout *column = scrollingColumn(this);
    column->setContentsMargins(0, 8, 0, 16);
    m_items->setContentsMargins(0, 0, 0, 0);
    m_items->setSpacing(0);
    // The rows have a layout of their own, so showItems can empty and refill it without disturbing
    // the delete button below.
    column->addLayout(m_items);
    showItems();

    auto *remove = new QPushButton(listIcon(ListIcon::Delete, destructiveRed), tr("Delete Profile"));
    remove->setObjectName(QStringLiteral("deleteProfileButton"));
    remove->setIconSize(QSize(20, 20));
    remove->setCursor(Qt::PointingHandCursor);
    remove->setMinimumHeight(44);
    remove->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 8px;"
                       " padding: 10px 16px; font-weight: 600; }"
                       "QPushButton:hover { background: %3; }")
            .arg(destructiveRed.name(), destructiveGround.name(), destructiveGround.darker(106).name()));
    connect(remove, &QPushButton::clicked, this, [this] { runFromUi(confirmDelete(), this); });
    auto *buttonRow = new QVBoxLayout;
    buttonRow->setContentsMargins(16, 24, 16, 0);
    buttonRow->addWidget(remove);
    column->addLayout(buttonRow);
    column->addStretch(1);
}

void ProfileDetailScreen::showItems()
{
    // takeAt hands over the layout item but leaves its widget with the parent, so both are deleted
    // here; otherwise the old rows would stay on the screen. On the first call the layout is empty
    // and the loop does nothing.
    while (QLayoutItem *item = m_items->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const PassportProfile &p = m_profile;
    m_items->addWidget(buildDetailItem(tr("Display Name"), p.displayName()));
    m_items->addWidget(listDivider());
    // The editor's fields, in its order and with its words, so the two screens read alike.
    const auto item = [this](const QString &label, const QString &value) {
        m_items->addWidget(buildDetailItem(label, value));
    };
    const auto optionalItem = [&item](const QString &label, const std::optional<QString> &value) {
        if (hasText(value))
            item(label, *value);
    };
    // The stored sex words, as the interface's language says them.
    const auto shownSex = [](const QString &word) {
        if (word == QLatin1String("Male"))
            return tr("Male");
        if (word == QLatin1String("Female"))
            return tr("Female");
        if (word == QLatin1String("Unknown"))
            return tr("Unknown");
        // Any other word, an empty one included, is shown as it is stored.
        return word;
    };
    item(tr("Passport number"), p.passportNo);

    item(tr("Issuing country"), p.issuingCountry);
    item(tr("Nationality"), p.nationality);
    item(tr("Surname"), p.surname);
    item(tr("Given names"), p.givenName);
    optionalItem(tr("Middle name"), p.middleName);
    item(tr("Sex"), shownSex(p.sex));
    item(tr("Date of birth"), shownDate(p.dateOfBirthIso));
    optionalItem(tr("Place of birth"), p.placeOfBirth);
    if (hasText(p.issueDateIso))
        item(tr("Date of issue"), shownDate(*p.issueDateIso));
    optionalItem(tr("Place of issue"), p.placeOfIssue);
    item(tr("Date of expiry"), shownDate(p.expiryDateIso));
    // The warning is empty for a valid passport and for an unreadable date, so this row appears
    // only when the passport has expired or soon will.
    if (const QString warning = PassportValidity::warning(p); !warning.isEmpty())
        item(tr("Validity"), warning);
    // The code "66" with the phone "812345678" reads "+66 812345678"; without a code the number
    // stands alone. A code without a phone is not shown.
    if (hasText(p.phone)) {
        const QString code
            = hasText(p.phoneCountryCode) ? QStringLiteral("+%1 ").arg(*p.phoneCountryCode) : QString();
        item(tr("Phone"), code + *p.phone);
    }
    optionalItem(tr("E-mail"), p.email);
}

void ProfileDetailScreen::decorateTitleBar(TitleBar &bar)
{
    auto *edit = new QPushButton(tr("Edit"), &bar);
    edit->setObjectName(QStringLiteral("editProfileButton"));
    edit->setAccessibleName(tr("Edit profile"));
    edit->setCursor(Qt::PointingHandCursor);
    // The button belongs to the bar, but this screen is the context of the connection, so a click
    // can no longer reach the screen once it is destroyed.
    connect(edit, &QPushButton::clicked, this, [this] { runFromUi(editProfile(), this); });
    bar.addAction(edit);
}

// The editor works on a copy of the profile and gives back a saved one as its result. An invalid
// result means that it was left without saving, and the rows stay as they were.
QCoro::Task<> ProfileDetailScreen::editProfile()
{
    QPointer<ProfileDetailScreen> self(this);
    Router &router = m_router;
    const QVariant saved = co_await router.open(new ProfileEditorScreen(m_context.profiles(), m_profile));
    if (!self || !saved.isValid())
        co_return;
    m_profile = saved.value<PassportProfile>();
    showItems();
    Toaster::of(this).replace(tr("Profile saved"));
}

ListTile *ProfileDetailScreen::buildDetailItem(const QString &label, const QString &value)
{
    auto *item = new ListTile(label, value);
    item->setObjectName(QStringLiteral("detailItem"));
    item->setTappable(false);
    item->setDense(true);
    item->subtitleLabel()->setVisible(true); // required fields show even when empty
    item->subtitleLabel()->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Selecting text with the mouse needs the label to receive mouse events itself, so letting
    // them through is switched off.
    item->subtitleLabel()->setAttribute(Qt::WA_TransparentForMouseEvents, false);

    QLabel *title = item->titleLabel();
    QFont small = title->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    title->setFont(small);
    QPalette grey = title->palette();
    grey.setColor(QPalette::WindowText, grey.color(QPalette::PlaceholderText));
    title->setPalette(grey);

    QLabel *valueLabel = item->subtitleLabel();
    QFont medium = valueLabel->font();
    medium.setWeight(QFont::Medium);
    medium.setPointSizeF(medium.pointSizeF() * 1.1);
    valueLabel->setFont(medium);
    valueLabel->setPalette(item->palette());
    // Measured after the larger font is set, so that an empty value still takes the height of a
    // full line.
    valueLabel->setMinimumHeight(valueLabel->fontMetrics().height());
    return item;
}

QCoro::Task<> ProfileDetailScreen::confirmDelete()
{
    // Everything used after the dialog is taken now: the screen may be gone by then.
    AppContext &context = m_context;
    Router &router = m_router;
    const QString id = m_profile.id;
    const QString name = m_profile.displayName();
    QPointer<ProfileDetailScreen> self(this);

    // The dialog is a child of this screen and is destroyed with it, so the pointer may have
    // become null when the wait ends.
    QPointer<QMessageBox> dialog = new QMessageBox(this);
    dialog->setObjectName(QStringLiteral("deleteProfileDialog"));
    dialog->setIcon(QMessageBox::NoIcon);
    dialog->setWindowTitle(tr("Delete Profile?"));
    dialog->setTextFormat(Qt::PlainText);
    dialog->setText(
        tr("Are you sure you want to delete the profile for \"%1\"? This action cannot be undone.")
            .arg(name));
    QPushButton *cancel = dialog->addButton(tr("Cancel"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    QPushButton *confirm = dialog->addButton(tr("Delete"), QMessageBox::AcceptRole);
    confirm->setObjectName(QStringLiteral("deleteButton"));
    confirm->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(destructiveRed.name()));
    // Enter must not destroy data: the safe answer is the default one.
    dialog->setDefaultButton(cancel);
    dialog->setEscapeButton(cancel);
    dialog->open();
    co_await dialogAnswer(dialog);
    // A dialog that is gone counts as "no", as does every answer other than the Delete button.
    const bool yes = dialog && dialog->clickedButton() == confirm;
    if (dialog)
        dialog->deleteLater();
    if (!yes)
        co_return;

    // The list follows when the store has written; a failure is shown where the user is then.
    runFromUi(context.removeProfile(id), &router);
    // The deletion has already been started here; a missing or hidden screen only skips the
    // closing and the message.
    if (!self || !self->isShown())
        co_return;
    self->closeWithResult(QVariant());
    // The message goes over the router and uses the name taken before the dialog, as this screen
    // has just been closed.
    Toaster::of(&router).replace(tr("Profile \"%1\" deleted").arg(name));
}

/*
 * Builds the whole sheet in its constructor: a title row with a close button above the log, then a
 * place at the bottom edge of the window. The log is handed over once as text, so lines written
 * later don't appear in an open sheet.
 */
#include "autofill_debug_sheet.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

AutofillDebugSheet::AutofillDebugSheet(QWidget *window, const QString &log)
    : QDialog(window, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("autofillDebugSheet"));
    setModal(true);
    // The selector names this one dialog, so the rounded background is not inherited by the
    // widgets inside it.
    setStyleSheet(QStringLiteral("QDialog#autofillDebugSheet { background: palette(window);"
                                 " border-top-left-radius: 12px; border-top-right-radius: 12px; }"));

    auto *title = new QLabel(tr("Autofill Debug Log"), this);
    title->setObjectName(QStringLiteral("autofillDebugTitle"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    title->setFont(titleFont);
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("autofillDebugClose"));
    close->setText(QStringLiteral("✕"));
    close->setToolTip(tr("Close"));
    close->setAccessibleName(tr("Close"));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, &QDialog::reject);

    auto *text = new QPlainTextEdit(log, this);
    text->setObjectName(QStringLiteral("autofillDebugLog"));
    text->setReadOnly(true);
    // Set after setReadOnly, which picks interaction flags of its own and would replace these.
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(title, 1);
    titleRow->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(titleRow);
    layout->addWidget(text, 1);

    // The window must not be null. For one at y 100 and 800 high, the sheet is 520 high and starts
    // at y 380, so both end at 900.
    const QRect frame = window->geometry();
    const int height = qRound(frame.height() * 0.65);
    setGeometry(frame.x(), frame.y() + frame.height() - height, frame.width(), height);
}

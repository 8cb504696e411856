/*
 * Stacks a caption label over a field and sets the field's accessible name from the same text
 * whenever the caption is refreshed.
 */
#include "captioned_field.h"

#include "ui/translated.h"

#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>

QWidget *captionedField(QWidget *parent, std::function<QString()> caption, QWidget *field)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *label = new QLabel(box);
    label->setObjectName(QStringLiteral("caption"));
    QFont font = label->font();
    // Relative to the inherited font: 10 points become 8.
    font.setPointSizeF(font.pointSizeF() * 0.8);
    label->setFont(font);
    QPalette muted = label->palette();
    // Borrowing the placeholder colour keeps the caption in step with the palette.
    muted.setColor(QPalette::WindowText, muted.color(QPalette::PlaceholderText));
    label->setPalette(muted);
    label->setBuddy(field);
    column->addWidget(label);
    // Adding the field to the layout makes box its parent, and so its owner.
    column->addWidget(field);
    keepTranslated(label, [label, field, caption = std::move(caption)] {
        label->setText(caption());
        field->setAccessibleName(label->text());
    });
    return box;
}

#include "save_password_prompt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

SavePasswordPrompt::SavePasswordPrompt(QWidget *parent, const QString &host, const QString &username)
    : QDialog(parent)
    , m_text(new QLabel(this))
{
    setObjectName(QStringLiteral("savePasswordDialog"));
    setWindowTitle(tr("Save password?"));
    setModal(true);

    auto *column = new QVBoxLayout(this);
    m_text->setObjectName(QStringLiteral("savePasswordText"));
    // Page-supplied text: never interpret it as markup.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setMinimumWidth(340);
    column->addWidget(m_text);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *notNow = new QPushButton(tr("Not now"), this);
    notNow->setObjectName(QStringLiteral("savePasswordNotNow"));
    notNow->setFlat(true);
    notNow->setAutoDefault(false);
    auto *save = new QPushButton(tr("Save"), this);
    save->setObjectName(QStringLiteral("savePasswordSave"));
    save->setDefault(true);
    buttons->addWidget(notNow);
    buttons->addWidget(save);
    column->addLayout(buttons);

    connect(notNow, &QPushButton::clicked, this, &QDialog::reject);
    connect(save, &QPushButton::clicked, this, &QDialog::accept);
    setLogin(host, username);
}

void SavePasswordPrompt::setLogin(const QString &host, const QString &username)
{
    m_text->setText(tr("Save login for %1 to this profile?\n\nUsername: %2").arg(host, username));
}

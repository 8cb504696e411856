#pragma once

#include <QDialog>

class QLabel;

// "Save password?": asks whether to keep a submitted login for the active profile. The password is
// never shown; the page-supplied user name and host are shown as plain text.
class SavePasswordPrompt : public QDialog
{
    Q_OBJECT
public:
    SavePasswordPrompt(QWidget *parent, const QString &host, const QString &username);

    // A new submit while the prompt is open replaces what it asks about.
    void setLogin(const QString &host, const QString &username);

private:
    QLabel *m_text;
};

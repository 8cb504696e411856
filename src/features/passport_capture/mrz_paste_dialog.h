#pragma once

#include "features/profiles/profile.h"

#include <QDate>
#include <QDialog>

#include <QCoro/QCoroTask>

#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// Takes the two or three lines of a passport's or ID card's machine-readable zone, typed or pasted,
// and turns them into the start of a new profile once every check digit holds. Lines whose check
// digits fail keep the dialog open with a message saying which.
class MrzPasteDialog : public QDialog
{
    Q_OBJECT
public:
    explicit MrzPasteDialog(QWidget *parent = nullptr);

    QPlainTextEdit *textBox() const { return m_text; }
    QLabel *messageLabel() const { return m_message; }
    // Once accepted: the profile the lines hold (no id yet).
    std::optional<PassportProfile> profile() const { return m_profile; }

    struct Reading
    {
        std::optional<PassportProfile> profile;
        QString problem; // what the user should put right, when there is no profile
    };
    // Blanks inside a line are ignored and letters are taken as upper case.
    static Reading read(const QString &text, QDate today = QDate::currentDate());

    void accept() override;

private:
    QPlainTextEdit *m_text;
    QLabel *m_message;
    QPushButton *m_fill;
    std::optional<PassportProfile> m_profile;
};

// Opens the dialog over parent and waits: the profile the lines hold, or none when cancelled.
QCoro::Task<std::optional<PassportProfile>> askForMrzLines(QWidget *parent);

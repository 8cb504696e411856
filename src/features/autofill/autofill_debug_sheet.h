#pragma once

#include <QDialog>

// "Autofill Debug Log": a modal sheet over the lower 65% of the window, full width, with the
// script's log as selectable read-only text.
class AutofillDebugSheet : public QDialog
{
    Q_OBJECT
public:
    AutofillDebugSheet(QWidget *window, const QString &log);
};

#pragma once

#include <QCoro/QCoroTask>

#include <optional>

class QDialog;

// Waits until an open dialog is answered: the code it finished with, or none when it was destroyed
// before it was answered (its window went away), so a waiting operation never hangs on a dead
// dialog. The dialog itself is left to the caller.
QCoro::Task<std::optional<int>> dialogAnswer(QDialog *dialog);

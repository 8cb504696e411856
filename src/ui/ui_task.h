#pragma once

#include <QCoro/QCoroTask>

class QWidget;

// Starts a task from plain code (a slot, a lambda connected to a signal) so that its failure is
// never dropped: when it throws, the message goes to the debug console and is shown as a toast in
// the window of `where`, if that is still there. The task runs on by itself.
void runFromUi(QCoro::Task<> task, QWidget *where);

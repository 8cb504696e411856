#pragma once

#include <QString>
#include <QtGlobal>

// Where a module of the program (a shared library it loads on first use) is: beside the program
// (a build tree), where the package installs it, or where this build made it. Empty when it is
// nowhere.
QString programModulePath(const QString &fileName);

// The entry point name of the module fileName, resolved once for the run; the module stays loaded.
// Null when it cannot be had; why then says why in a sentence.
QFunctionPointer programModuleEntry(const QString &fileName, const char *symbol, QString *why);

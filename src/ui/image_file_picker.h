#pragma once

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

class QWidget;

// Asks for one image file with a file dialog over parent: its path, or none when the user
// cancelled. The dialog opens in the folder an image was last picked from in this run, else the
// user's Pictures folder.
QCoro::Task<std::optional<QString>> pickImageFile(
    QWidget *parent, QString objectName, QString title, QString nameFilter);

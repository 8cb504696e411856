#pragma once

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

class PreferencesStore;
class QWidget;

// The preferences key that keeps the folder an image was last picked from, across runs.
inline const QString kLastImageFolderKey = QStringLiteral("import.last_folder");

// Asks for one image file with a file dialog over parent: its path, or none when the user
// cancelled. The dialog opens in the folder an image was last picked from (kept in preferences
// when they are given, else for this run), else the user's Pictures folder.
QCoro::Task<std::optional<QString>> pickImageFile(QWidget *parent, QString objectName, QString title,
    QString nameFilter, PreferencesStore *preferences = nullptr);

// The folder the dialog opens in.
QString imagePickerStartFolder(const PreferencesStore *preferences);

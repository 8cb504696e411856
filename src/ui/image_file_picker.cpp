/*
 * Asks for one image file and remembers its folder. The start folder is the first that exists of
 * the stored preference, the folder kept in memory and the standard picture locations, with the
 * home folder as the last resort. After the dialog is answered, the picked folder goes to memory
 * first and then to the preferences.
 */
#include "image_file_picker.h"

#include "dialog_answer.h"
#include "platform/debug_console.h"
#include "platform/preferences_store.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>

namespace {

QString &lastImageFolder()
{
    static QString folder;
    return folder;
}

bool isFolder(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

} // namespace

QString imagePickerStartFolder(const PreferencesStore *preferences)
{
    if (preferences) {
        if (const auto stored = preferences->getString(kLastImageFolderKey); stored && isFolder(*stored))
            return *stored;
    }
    if (isFolder(lastImageFolder()))
        return lastImageFolder();
    const QStringList pictures = QStandardPaths::standardLocations(QStandardPaths::PicturesLocation);
    for (const QString &folder : pictures) {
        if (isFolder(folder))
            return folder;
    }
    return QDir::homePath();
}

QCoro::Task<std::optional<QString>> pickImageFile(
    QWidget *parent, QString objectName, QString title, QString nameFilter, PreferencesStore *preferences)
{
    // Not deleted on close: the answer reaches this coroutine queued, after the dialog closed.
    QPointer<QFileDialog> dialog = new QFileDialog(parent, title);
    dialog->setObjectName(objectName);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(nameFilter);
    dialog->setDirectory(imagePickerStartFolder(preferences));
    // The store may go with the window while the dialog is open.
    QPointer<PreferencesStore> store(preferences);
    dialog->open();
    const std::optional<int> answer = co_await dialogAnswer(dialog);
    // The dialog went away during the wait, so there is no selection to read.
    if (!dialog)
        co_return std::nullopt;
    const QStringList files = dialog->selectedFiles();
    // From here on only the copied list is used, not the dialog.
    dialog->deleteLater();
    // An empty answer also differs from Accepted and counts as cancelled.
    if (answer != QDialog::Accepted || files.isEmpty())
        co_return std::nullopt;
    const QString folder = QFileInfo(files.first()).absolutePath();
    // Set before the store is written, so the folder is kept for this run even if that write
    // fails.
    lastImageFolder() = folder;
    // Picking from the same folder again causes no write.
    if (store && store->getString(kLastImageFolderKey) != folder) {
        // Only a convenience: a failed write must not stop the import.
        try {
            co_await store->setString(kLastImageFolderKey, folder);
        } catch (const std::exception &e) {
            DebugConsole::print(QStringLiteral("Kelmor: could not remember the image folder: ")
                + QString::fromUtf8(e.what()));
        }
    }
    co_return files.first();
}

#include "image_file_picker.h"

#include "dialog_answer.h"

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

QString startFolder()
{
    if (!lastImageFolder().isEmpty() && QFileInfo(lastImageFolder()).isDir())
        return lastImageFolder();
    const QStringList pictures = QStandardPaths::standardLocations(QStandardPaths::PicturesLocation);
    for (const QString &folder : pictures) {
        if (QFileInfo(folder).isDir())
            return folder;
    }
    return QDir::homePath();
}

} // namespace

QCoro::Task<std::optional<QString>> pickImageFile(
    QWidget *parent, QString objectName, QString title, QString nameFilter)
{
    // Not deleted on close: the answer reaches this coroutine queued, after the dialog closed.
    QPointer<QFileDialog> dialog = new QFileDialog(parent, title);
    dialog->setObjectName(objectName);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(nameFilter);
    dialog->setDirectory(startFolder());
    dialog->open();
    const std::optional<int> answer = co_await dialogAnswer(dialog);
    if (!dialog)
        co_return std::nullopt;
    const QStringList files = dialog->selectedFiles();
    dialog->deleteLater();
    if (answer != QDialog::Accepted || files.isEmpty())
        co_return std::nullopt;
    lastImageFolder() = QFileInfo(files.first()).absolutePath();
    co_return files.first();
}

#include "passport_image_drop.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace {

// The local files a drag carries; empty when it carries anything else as well.
QStringList localFiles(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return {};
    QStringList paths;
    for (const QUrl &url : data->urls()) {
        if (!url.isLocalFile())
            return {};
        paths << url.toLocalFile();
    }
    return paths;
}

} // namespace

PassportImageDrop::PassportImageDrop(QWidget *target)
    : QObject(target)
{
    target->setAcceptDrops(true);
    target->installEventFilter(this);
}

bool PassportImageDrop::isPassportImage(const QString &path)
{
    static const QStringList suffixes {
        QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("heic")};
    const QFileInfo file(path);
    return suffixes.contains(file.suffix().toLower()) && file.isFile();
}

bool PassportImageDrop::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // Any local file is let in, so that a wrong one can be refused with a word rather than
        // only a "no entry" cursor.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (!localFiles(drag->mimeData()).isEmpty())
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const QStringList paths = localFiles(drop->mimeData());
        if (paths.isEmpty()) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        if (paths.size() > 1)
            Q_EMIT dropRefused(tr("Drop one passport image at a time."));
        else if (!isPassportImage(paths.first()))
            Q_EMIT dropRefused(tr("Only a passport image (JPG, PNG or HEIC) can make a profile."));
        else
            Q_EMIT imageDropped(paths.first());
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

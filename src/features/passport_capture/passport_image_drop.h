#pragma once

#include <QObject>
#include <QString>

class QWidget;

// A passport image dropped on a widget starts an import. The widget takes drags of local files
// (its children that take drops themselves, such as the web page, keep theirs); a drop of one image
// file is announced with imageDropped, any other drop is refused with a message saying why.
class PassportImageDrop : public QObject
{
    Q_OBJECT
public:
    // Watches target and lives as its child.
    explicit PassportImageDrop(QWidget *target);

    // The image types the passport reader takes, by the file's suffix.
    static bool isPassportImage(const QString &path);

Q_SIGNALS:
    void imageDropped(const QString &path);
    void dropRefused(const QString &message);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

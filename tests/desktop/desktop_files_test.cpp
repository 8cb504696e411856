#include "kelmor_version.h"
#include "test_main.h"

#include <QFile>
#include <QImage>
#include <QTest>
#include <QXmlStreamReader>

// What the desktop shows of Kelmor before it ever runs: the icons and the AppStream release.
class DesktopFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void iconIsRenderedAtItsSize_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("size");
        for (const int size : {48, 128, 256})
            QTest::addRow("hicolor %dx%d", size, size)
                << QStringLiteral(KELMOR_ICON_BUILD_DIR "/%1x%1/app.kelmor.Kelmor.png").arg(size) << size;
        QTest::newRow("window icon fallback") << QStringLiteral(":/icons/app.kelmor.Kelmor.png") << 256;
    }

    void iconIsRenderedAtItsSize()
    {
        QFETCH(QString, path);
        QFETCH(int, size);
        const QImage icon(path);
        QVERIFY2(!icon.isNull(), qPrintable(path + " is missing or not an image"));
        QCOMPARE(icon.size(), QSize(size, size));
        // The drawing is a rounded square with the passport in its middle: the corners stay
        // transparent, the centre is covered. A render that lost the drawing fails here.
        QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(icon.pixel(size / 2, size / 2)), 255);
    }

    // Software centres show the newest release as the version; it is this build's.
    void metainfoNewestReleaseIsThisVersion()
    {
        QFile file(QStringLiteral(KELMOR_METAINFO_FILE));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        QXmlStreamReader xml(&file);
        QString newest;
        while (newest.isEmpty() && !xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"release")
                newest = xml.attributes().value(QLatin1StringView("version")).toString();
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(newest, kelmorVersion);
    }
};

KELMOR_TEST_MAIN(DesktopFilesTest)
#include "desktop_files_test.moc"

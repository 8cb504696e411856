#include "kelmor_version.h"
#include "test_main.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

// What the desktop shows of Kelmor before it ever runs (the icons, the AppStream release), and
// the installed program finding its passport reader.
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

    // Installed, kelmor is PREFIX/bin/kelmor and its reader PREFIX/libexec/kelmor/kelmor-ocr.
    // The build tree's reader may still exist on the same machine; the installed one comes first.
    void installedProgramFindsItsOcrHelper_data()
    {
        QTest::addColumn<bool>("installedHelper");
        QTest::newRow("installed tree") << true;
        QTest::newRow("build tree only") << false;
    }

    void installedProgramFindsItsOcrHelper()
    {
        QFETCH(bool, installedHelper);
        QTemporaryDir tree;
        QVERIFY(tree.isValid());
        const QDir prefix(QDir(tree.path()).canonicalPath());
        QVERIFY(prefix.mkpath("bin") && prefix.mkpath("libexec/kelmor"));
        const QString program = prefix.filePath("bin/kelmor");
        QVERIFY(QFile::copy(QStringLiteral(KELMOR_OCR_LOOKUP_PROBE), program));
        const QString helper = prefix.filePath("libexec/kelmor/kelmor-ocr");
        if (installedHelper) {
            QFile stub(helper);
            QVERIFY(stub.open(QIODevice::WriteOnly));
            stub.write("#!/bin/sh\n");
            stub.close();
            QVERIFY(stub.setPermissions(stub.permissions() | QFile::ExeOwner));
        }

        QProcess probe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("KELMOR_OCR_PATH"));
        probe.setProcessEnvironment(environment);
        probe.start(program, {});
        QVERIFY2(probe.waitForFinished(), qPrintable(probe.errorString()));
        QCOMPARE(probe.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(probe.readAllStandardOutput()),
            installedHelper ? helper : QStringLiteral(KELMOR_OCR_BUILD_PATH));
    }
};

KELMOR_TEST_MAIN(DesktopFilesTest)
#include "desktop_files_test.moc"

// The floor that Kelmor's start-up is measured against: a bare Qt WebEngine window, nothing else.
// Usage: startup_bare_view URL
#include <QApplication>
#include <QUrl>
#include <QWebEngineView>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fputs("usage: startup_bare_view URL\n", stderr);
        return 2;
    }
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QWebEngineView view;
    view.load(QUrl(QString::fromLocal8Bit(argv[1])));
    // Kelmor's window size: the same area to draw.
    view.resize(1200, 860);
    view.show();
    return app.exec();
}

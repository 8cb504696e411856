#pragma once

#include "app/app_context.h"
#include "app/router.h"
#include "features/profiles/profile_repository.h"
#include "platform/blocking_wait.h"
#include "platform/data_paths.h"
#include "platform/preferences_store.h"
#include "toast_log.h"
#include "ui/screen.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

// A window with the router and a fresh preferences store, as start-up builds them, but with a plain
// screen standing in for the browser at "/": the profile and settings screens need no web view.
struct ScreenHarness
{
    std::unique_ptr<PreferencesStore> store;
    std::unique_ptr<AppContext> context;
    std::unique_ptr<QWidget> window;
    Router *router = nullptr;
    std::unique_ptr<ToastLog> toastLog;

    const QStringList &toasts() const { return toastLog->texts(); }

    // routes: "/" is added here; extra maps the other paths to their screens.
    explicit ScreenHarness(const QList<PassportProfile> &stored,
        std::function<QHash<QString, Router::Factory>(ScreenHarness &)> extra)
    {
        static int counter = 0;
        store = waitForTask(
            PreferencesStore::open(QDir(dataDir()).filePath(QStringLiteral("ui-%1").arg(++counter))));
        QStringList texts;
        for (const PassportProfile &p : stored)
            texts << QString::fromUtf8(p.toCompactJson());
        if (!texts.isEmpty())
            waitForTask(store->setStringList(SharedPrefsProfileRepository::storageKey, texts));
        context = std::make_unique<AppContext>(*store);
        window = std::make_unique<QWidget>();
        window->resize(480, 720);
        auto *column = new QVBoxLayout(window.get());
        column->setContentsMargins(0, 0, 0, 0);
        QHash<QString, Router::Factory> routes = extra(*this);
        routes.insert(QStringLiteral("/"), [] {
            auto *browser = new Screen;
            browser->setObjectName(QStringLiteral("browserStandIn"));
            return browser;
        });
        router = new Router(routes, window.get());
        toastLog = std::make_unique<ToastLog>(Toaster::of(window.get()));
        column->addWidget(router);
        router->start();
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("The test window was not exposed.");
    }

    ~ScreenHarness()
    {
        // Screens watch the services: they go before them.
        toastLog.reset();
        window.reset();
        context.reset();
        store.reset();
    }

    QString titleBarText() const
    {
        const auto labels = router->currentWidget()->findChildren<QLabel *>(QStringLiteral("titleLabel"));
        return labels.isEmpty() ? QString() : labels.first()->text();
    }
};

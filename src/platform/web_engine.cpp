#include "web_engine.h"

#include "bundled_script.h"
#include "data_paths.h"
#include "debug_console.h"
#include "engine_profiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QWebEngineProfile>
#include <QWebEngineScriptCollection>

namespace {

// Page side of the bridge, run at document creation in the isolated world right after
// qwebchannel.js. window.kelmorBridge.callHandler(name, ...args) answers a promise of the host
// handler's result.
constexpr const char *kBridgeScript = R"JS(
(function () {
  if (window.kelmorBridge || typeof QWebChannel === 'undefined' || !window.qt || !qt.webChannelTransport)
    return;
  const pending = new Map();
  let sequence = 0;
  const ready = new Promise(function (resolve) {
    new QWebChannel(qt.webChannelTransport, function (channel) {
      const host = channel.objects.kelmorHost;
      host.handlerFinished.connect(function (callId, resultJson) {
        const settle = pending.get(callId);
        if (settle) {
          pending.delete(callId);
          let result = null;
          try { result = JSON.parse(resultJson); } catch (e) { result = null; }
          settle(result);
        }
      });
      resolve(host);
    });
  });
  const plain = function (value) {
    try {
      const text = JSON.stringify(value);
      return text === undefined ? null : JSON.parse(text);
    } catch (e) {
      return null;
    }
  };
  Object.defineProperty(window, 'kelmorBridge', {
    value: Object.freeze({
      callHandler: function (name) {
        const args = plain(Array.prototype.slice.call(arguments, 1)) || [];
        return ready.then(function (host) {
          return new Promise(function (resolve) {
            const callId = 'call-' + (++sequence) + '-' + Math.random().toString(36).slice(2);
            pending.set(callId, resolve);
            host.invokeHandler(String(name), args, callId);
          });
        });
      },
      finishRun: function (runId, ok, value, error) {
        return ready.then(function (host) {
          host.finishRun(runId, ok, ok ? plain(value) : null, ok ? '' : String(error));
        });
      }
    })
  });
})();
)JS";

// What every engine profile has beyond its storage: the user agent and the bridge.
void setUpEngineProfile(QWebEngineProfile *profile)
{
    profile->setHttpUserAgent(QString::fromLatin1(kUserAgent));
    // Sites are asked for in English whatever language the interface speaks: the fills read the
    // forms' English labels and options, and type the same in every interface language.
    profile->setHttpAcceptLanguage(QStringLiteral("en-US,en"));

    QWebEngineScript bridge;
    bridge.setName(QStringLiteral("kelmor-bridge"));
    bridge.setInjectionPoint(QWebEngineScript::DocumentCreation);
    bridge.setWorldId(kIsolatedWorld);
    bridge.setRunsOnSubFrames(false);
    bridge.setSourceCode(bundledScript(QStringLiteral(":/qtwebchannel/qwebchannel.js")) + QLatin1Char('\n')
        + QString::fromUtf8(kBridgeScript));
    profile->scripts()->insert(bridge);
}

// Earlier versions kept one engine profile for everyone in "webengine/": its disk cache held the
// pages travellers filled in (passport data included) and its cookie jar mixed their sessions.
// Both go; nothing of the folder is carried over into any profile.
void removeSharedEngineData(const QString &dataFolder)
{
    const QDir shared(QDir(dataFolder).filePath(QStringLiteral("webengine")));
    QDir cache(shared.filePath(QStringLiteral("cache")));
    if (cache.exists() && cache.removeRecursively())
        DebugConsole::print(QStringLiteral("Kelmor: removed the web engine's shared disk cache"));
    for (const char *name : {"Cookies", "Cookies-journal"}) {
        if (QFile::remove(shared.filePath(QLatin1String(name))))
            DebugConsole::print(
                QStringLiteral("Kelmor: removed the web engine's shared cookie file ") + QLatin1String(name));
    }
}

} // namespace

EngineProfiles &engineProfiles()
{
    static QPointer<EngineProfiles> profiles;
    if (!profiles) {
        removeSharedEngineData(dataDir());
        profiles = new EngineProfiles(QDir(dataDir()).filePath(QStringLiteral("site-data")),
            setUpEngineProfile, QCoreApplication::instance());
    }
    return *profiles;
}

#include "subframe_script.h"

#include "engine_profiles.h"
#include "web_engine.h"

void addSubframeScript(const QString &name, const QString &source)
{
    QWebEngineScript script;
    script.setName(name);
    // At creation, so that its message listener is the window's first: the page's own listeners
    // never see a message meant for it.
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(kIsolatedWorld);
    script.setRunsOnSubFrames(true);
    script.setSourceCode(source);
    // Every engine profile, those made later too.
    engineProfiles().insertScript(script);
}

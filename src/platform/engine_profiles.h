#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QWebEngineScript>

#include <functional>
#include <optional>

class CookieManager;
class EngineCookieManager;
class QWebEngineProfile;

// The web engine profiles of the program: one for each passport profile and one for browsing with
// none. Each keeps its site storage (local storage, IndexedDB, cache storage, service workers) in a
// folder of its own, its HTTP cache and its cookies in memory only, so that no page carrying
// passport data stays in a disk cache and no profile's site data is seen under another. A page
// belongs to one engine profile for its life.
//
// An engine profile, once made, lives as long as this object: its cookie manager may be in use by
// a task that outlives the passport profile. Only its storage folder goes when the passport profile
// is deleted, once no page is left on it.
class EngineProfiles : public QObject
{
    Q_OBJECT
public:
    // root: the folder that holds the storage folders. setUp: what every engine profile gets on
    // top of its storage (user agent, scripts), before its first page.
    EngineProfiles(QString root, std::function<void(QWebEngineProfile *)> setUp, QObject *parent = nullptr);
    ~EngineProfiles() override;

    // The engine profile of a passport profile (none: browsing without one), made on first use.
    QWebEngineProfile *profileFor(const std::optional<QString> &passportProfileId);
    // The cookie manager of that engine profile.
    CookieManager &cookieManagerFor(const std::optional<QString> &passportProfileId);
    // The folder of its site storage, whether it exists or not.
    QString storagePathFor(const std::optional<QString> &passportProfileId) const;

    // A script every engine profile runs, those made later too; it replaces one of the same name.
    // (A script inserted into one profile's own collection reaches the pages of that profile only.)
    void insertScript(const QWebEngineScript &script);

    // A page on profile was made / has been destroyed. A deleted profile's folder goes once its
    // last page has.
    void pageOpened(QWebEngineProfile *profile);
    void pageClosed(QWebEngineProfile *profile);

    // Deletes the site storage of every passport profile whose id is not among ids: the profiles
    // deleted since, and with Sweep::unknownFolders also those deleted in an earlier run (every
    // folder on disk that no id names). The engine profiles themselves stay, emptied.
    enum class Sweep { knownOnly, unknownFolders };
    void keepOnly(const QStringList &passportProfileIds, Sweep sweep = Sweep::unknownFolders);

private:
    struct Entry
    {
        QWebEngineProfile *profile = nullptr;
        EngineCookieManager *cookies = nullptr;
        int pages = 0;
        bool deleted = false;
    };

    QString folderName(const std::optional<QString> &passportProfileId) const;
    static void putScript(QWebEngineProfile *profile, const QWebEngineScript &script);
    Entry &entryFor(const std::optional<QString> &passportProfileId);
    void forget(Entry &entry);
    void removeFolder(const QString &name);

    QString m_root;
    std::function<void(QWebEngineProfile *)> m_setUp;
    QList<QWebEngineScript> m_scripts;
    QHash<QString, Entry> m_entries; // by folder name
};

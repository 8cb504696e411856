/*
 * Maps an optional passport profile id to a folder name and keeps one entry per name, filled on
 * first use with an engine profile, its scripts and its cookie manager. Deletion and page counting
 * meet in that entry: keepOnly marks it deleted and empties it, and the folder goes at once if no
 * page is open, or else when pageClosed brings the count to zero. Calls to pageOpened and
 * pageClosed must therefore pair up. Asking for the same id through profileFor takes the mark off
 * again.
 */
#include "engine_profiles.h"

#include "debug_console.h"
#include "engine_cookie_manager.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QWebEngineScriptCollection>

namespace {

// Cannot clash with the folder of an id, since those carry the prefix: even an id "none" gives
// "profile-none".
const QString kNoProfileFolder = QStringLiteral("none");
const QString kProfileFolderPrefix = QStringLiteral("profile-");

// The engine's storage threads may still be writing a moment after the last page went.
constexpr int kLateWriteMs = 2000;

} // namespace

EngineProfiles::EngineProfiles(QString root, std::function<void(QWebEngineProfile *)> setUp, QObject *parent)
    : QObject(parent)
    , m_root(std::move(root))
    , m_setUp(std::move(setUp))
{
}

EngineProfiles::~EngineProfiles() = default;

QString EngineProfiles::folderName(const std::optional<QString> &passportProfileId) const
{
    if (!passportProfileId)
        return kNoProfileFolder;
    // Ids are UUIDs; anything else still makes one plain folder name of its own.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    if (plain.match(*passportProfileId).hasMatch())
        return kProfileFolderPrefix + *passportProfileId;
    // An id such as "a/b" fails the pattern and becomes the prefix plus 64 hex digits, so no
    // separator reaches the path. The hash is the same in every run, which lets a later sweep
    // match the folder to its id.
    return kProfileFolderPrefix
        + QString::fromLatin1(
            QCryptographicHash::hash(passportProfileId->toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString EngineProfiles::storagePathFor(const std::optional<QString> &passportProfileId) const
{
    return QDir(m_root).filePath(folderName(passportProfileId));
}

EngineProfiles::Entry &EngineProfiles::entryFor(const std::optional<QString> &passportProfileId)
{
    const QString name = folderName(passportProfileId);
    Entry &entry = m_entries[name];
    // A null profile marks an entry that the lookup above has just inserted. The reference points
    // into the hash, where another insertion may move it, so use it at once and do not store it.
    if (!entry.profile) {
        const QString path = QDir(m_root).filePath(name);
        entry.profile = new QWebEngineProfile(QStringLiteral("kelmor-") + name, this);
        entry.profile->setPersistentStoragePath(path);
        // With the cache in memory nothing is written there; anything the engine still caches
        // stays inside the profile's own folder.
        entry.profile->setCachePath(QDir(path).filePath(QStringLiteral("cache")));
        entry.profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        // Each traveller's cookies are kept as their own snapshots; the engine's jar holds the
        // active profile's alone, in memory.
        entry.profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        if (m_setUp)
            m_setUp(entry.profile);
        // Put in after the set-up, so a held script replaces one of the same name that the set-up
        // inserted.
        for (const QWebEngineScript &script : std::as_const(m_scripts))
            putScript(entry.profile, script);
        entry.cookies = new EngineCookieManager(entry.profile->cookieStore(), entry.profile);
    }
    return entry;
}

QWebEngineProfile *EngineProfiles::profileFor(const std::optional<QString> &passportProfileId)
{
    Entry &entry = entryFor(passportProfileId);
    // A page for a deleted profile means the id is stored anew: its folder is in use again.
    entry.deleted = false;
    return entry.profile;
}

CookieManager &EngineProfiles::cookieManagerFor(const std::optional<QString> &passportProfileId)
{
    // Leaves the deleted mark as it is, unlike profileFor: reaching for the cookies does not put
    // the folder back in use.
    return *entryFor(passportProfileId).cookies;
}

void EngineProfiles::insertScript(const QWebEngineScript &script)
{
    m_scripts.removeIf([&](const QWebEngineScript &held) { return held.name() == script.name(); });
    m_scripts.append(script);
    for (const Entry &entry : std::as_const(m_entries))
        putScript(entry.profile, script);
}

void EngineProfiles::putScript(QWebEngineProfile *profile, const QWebEngineScript &script)
{
    QWebEngineScriptCollection *scripts = profile->scripts();
    // find returns a list of its own, so removing from the collection does not disturb the loop.
    for (const QWebEngineScript &old : scripts->find(script.name()))
        scripts->remove(old);
    scripts->insert(script);
}

void EngineProfiles::pageOpened(QWebEngineProfile *profile)
{
    for (Entry &entry : m_entries) {
        if (entry.profile == profile)
            ++entry.pages;
    }
}

void EngineProfiles::pageClosed(QWebEngineProfile *profile)
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        // The count drops only for the matching profile, as the conditions run left to right. With
        // two pages on a deleted profile, the first close leaves 1 and does nothing; the second
        // reaches 0 and removes the folder.
        if (it->profile == profile && --it->pages == 0 && it->deleted)
            removeFolder(it.key());
    }
}

void EngineProfiles::keepOnly(const QStringList &passportProfileIds, Sweep sweep)
{
    QSet<QString> kept {kNoProfileFolder};
    for (const QString &id : passportProfileIds)
        kept.insert(folderName(id));
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        // Skipping entries already marked keeps a repeated call from emptying the same profile
        // again.
        if (!kept.contains(it.key()) && !it->deleted)
            forget(*it);
    }
    if (sweep == Sweep::knownOnly)
        return;
    // Folders of profiles deleted in an earlier run, or while the program was not told.
    const QStringList onDisk = QDir(m_root).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString &name : onDisk) {
        // A name with an entry is left out: its folder is in the care of forget and pageClosed,
        // and may still have pages on it.
        if (!kept.contains(name) && !m_entries.contains(name))
            removeFolder(name);
    }
}

void EngineProfiles::forget(Entry &entry)
{
    // Marked before the folder is removed, because the late second pass in removeFolder deletes a
    // known folder only while this is set.
    entry.deleted = true;
    entry.cookies->deleteAllCookies();
    entry.profile->clearHttpCache();
    entry.profile->clearAllVisitedLinks();
    // The last part of the storage path is the entry's key, as entryFor built the path from it.
    if (entry.pages == 0)
        removeFolder(QFileInfo(entry.profile->persistentStoragePath()).fileName());
}

void EngineProfiles::removeFolder(const QString &name)
{
    QDir folder(QDir(m_root).filePath(name));
    if (!folder.exists())
        return;
    folder.removeRecursively();
    DebugConsole::print(QStringLiteral("Kelmor: deleted the site data of a deleted profile"));
    QTimer::singleShot(kLateWriteMs, this, [this, name] {
        // Looked up afresh, since profileFor may have put the folder back in use during the wait.
        // A name without an entry came from the disk sweep and is removed again.
        const auto it = m_entries.constFind(name);
        if (it == m_entries.cend() || it->deleted)
            QDir(QDir(m_root).filePath(name)).removeRecursively();
    });
}

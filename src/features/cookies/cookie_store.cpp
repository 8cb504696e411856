/*
 * Keeps a JSON snapshot of the web engine's cookies per profile and host in the preferences, and
 * puts snapshots back into the engine. Saving goes from the cookie manager through encodeSnapshot
 * to a key built from profile and host; restoring reads that key through readSnapshot, which
 * checks the text before a cookie is handed over. saveFor and restoreFor work on one address,
 * saveHost on a jar supplied by the caller, and saveAll and restoreAll on the hosts of a whole
 * profile. A damaged snapshot is an exception in restoreFor but an entry in the returned list in
 * restoreAll.
 */
#include "cookie_store.h"

#include "platform/cookie_manager.h"
#include "platform/debug_console.h"
#include "platform/js_literal.h"
#include "platform/preferences_store.h"

#include <QCborValue>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <stdexcept>

namespace {

// One day, 86,400,000 ms. It is counted from the moment of restoring and given to cookies whose
// snapshot holds no integer expiry, such as those saved with null.
constexpr qint64 kFallbackLifetimeMs = 24LL * 60 * 60 * 1000;

void appendMember(QString &out, QLatin1String name)
{
    // Only the last character is examined, so a call must follow the opening brace or a finished
    // value. After "{" the name comes without a comma; after {"name":"a" it comes with one.
    if (!out.endsWith(QLatin1Char('{')))
        out += QLatin1Char(',');
    out += QLatin1Char('"') + name + QLatin1String("\":");
}

// The snapshot text: one object per cookie, members in a fixed order (which QJsonObject, sorting
// its keys, cannot keep).
QString encodeSnapshot(const QList<WebCookie> &cookies)
{
    QString out = QStringLiteral("[");
    for (const WebCookie &c : cookies) {
        // A length above 1 means an entry already follows the opening bracket. No cookies at all
        // give "[]", which reads back as an empty list.
        if (out.size() > 1)
            out += QLatin1Char(',');
        out += QLatin1Char('{');
        appendMember(out, QLatin1String("name"));
        out += jsStringLiteral(c.name);
        appendMember(out, QLatin1String("value"));
        out += jsStringLiteral(c.value);
        appendMember(out, QLatin1String("domain"));
        // Null keeps "not reported" apart from an empty text or, for the flags below, from false.
        out += c.domain ? jsStringLiteral(*c.domain) : QStringLiteral("null");
        appendMember(out, QLatin1String("path"));
        out += c.path ? jsStringLiteral(*c.path) : QStringLiteral("null");
        appendMember(out, QLatin1String("expiresDate"));
        out += c.expiresMs ? QString::number(*c.expiresMs) : QStringLiteral("null");
        appendMember(out, QLatin1String("isSecure"));
        out += c.isSecure ? QLatin1String(*c.isSecure ? "true" : "false") : QLatin1String("null");
        appendMember(out, QLatin1String("isHttpOnly"));
        out += c.isHttpOnly ? QLatin1String(*c.isHttpOnly ? "true" : "false") : QLatin1String("null");
        out += QLatin1Char('}');
    }
    out += QLatin1Char(']');
    return out;
}

bool isAbsent(const QJsonValue &v)
{
    // A missing member reads as undefined and a written null as null; both mean that there is no
    // value.
    return v.isUndefined() || v.isNull();
}

// A member "converted to text", whatever its JSON type.
QString toText(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        // Integers keep their own path because a double cannot hold them all: 9007199254740993
        // would come out ending in 2.
        const QCborValue number = QCborValue::fromJsonValue(v);
        return number.isInteger() ? QString::number(number.toInteger())
                                  : QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    default:
        return {};
    }
}

// A JSON integer; a number written with a fraction or an exponent is not one.
std::optional<qint64> toInteger(const QJsonValue &v)
{
    const QCborValue number = QCborValue::fromJsonValue(v);
    if (!number.isInteger())
        return std::nullopt;
    return number.toInteger();
}

// Builds the error and leaves throwing to the caller. Both texts go into one arg call, so a
// percent sign inside the host cannot be taken for the second placeholder.
CookieSnapshotError damaged(const QString &host, const QString &what)
{
    return CookieSnapshotError(host,
        QStringLiteral("The saved cookies of this profile for %1 are damaged (%2).")
            .arg(host, what)
            .toStdString());
}

// One cookie of a snapshot, as it goes back to the engine.
struct SnapshotCookie
{
    QString name;
    QString value;
    // Empty for a host-only cookie, which then belongs to the host of the address it is set for.
    std::optional<QString> domain;
    QString path;
    qint64 expiresMs;
    bool secure;
    bool httpOnly;
};

// The cookies of a host's snapshot text (none when there is none). All or nothing: throws a
// CookieSnapshotError for a snapshot with a damaged entry.
QList<SnapshotCookie> readSnapshot(const QString &host, const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return {};
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isArray())
        throw damaged(host, QStringLiteral("not a JSON array"));
    const QJsonArray entries = document.array();
    // All entries are checked before one is converted, so damage near the end still yields no
    // cookies. The message counts from 1: a bad entry at index 1 is reported as entry 2.
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (!entries[i].isObject())
            throw damaged(host, QStringLiteral("entry %1 is not an object").arg(i + 1));
    }

    const qint64 fallbackExpiry = QDateTime::currentMSecsSinceEpoch() + kFallbackLifetimeMs;
    QList<SnapshotCookie> cookies;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QJsonObject entry = entries[i].toObject();

        const QJsonValue nameMember = entry.value(QLatin1String("name"));
        const QString name = isAbsent(nameMember) ? QString() : toText(nameMember);
        // An entry without a name is skipped and does not count as damage.
        if (name.isEmpty())
            continue;
        SnapshotCookie c;
        c.name = name;
        // Null, text and fractional numbers all fall back to the one-day expiry.
        c.expiresMs = toInteger(entry.value(QLatin1String("expiresDate"))).value_or(fallbackExpiry);
        const QJsonValue valueMember = entry.value(QLatin1String("value"));
        c.value = isAbsent(valueMember) ? QString() : toText(valueMember);
        const QJsonValue domainMember = entry.value(QLatin1String("domain"));
        c.domain = isAbsent(domainMember) ? std::nullopt : std::optional(toText(domainMember));
        const QJsonValue pathMember = entry.value(QLatin1String("path"));
        c.path = isAbsent(pathMember) ? QStringLiteral("/") : toText(pathMember);
        const QJsonValue secureMember = entry.value(QLatin1String("isSecure"));
        // Only a JSON true sets the flag; the text "true" or the number 1 leaves it off, and the
        // same goes for isHttpOnly.
        c.secure = secureMember.isBool() && secureMember.toBool();
        const QJsonValue httpOnlyMember = entry.value(QLatin1String("isHttpOnly"));
        c.httpOnly = httpOnlyMember.isBool() && httpOnlyMember.toBool();

        // The engine reports a host-only cookie with the bare host as its domain. Handing that
        // domain back would make it a domain cookie, sent to every sub-domain as well.
        if (c.domain && !c.domain->startsWith(QLatin1Char('.'))
            && c.domain->compare(host, Qt::CaseInsensitive) == 0)
            c.domain.reset();
        cookies.append(c);
    }
    return cookies;
}

// Whether pages of host see a cookie of this domain: a host-only cookie names its host, a domain
// cookie (leading dot) its domain and every sub-domain of it.
bool visibleTo(const QString &host, const std::optional<QString> &cookieDomain)
{
    if (!cookieDomain)
        return false;
    // Only the cookie's domain is lowered here, so callers must pass the host in lower case.
    const QString domain = cookieDomain->toLower();
    if (!domain.startsWith(QLatin1Char('.')))
        return domain == host;
    const QString parent = domain.mid(1);
    return host == parent || host.endsWith(domain);
}

QString hostOf(const QString &cookieDomain)
{
    const QString domain = cookieDomain.toLower();
    return domain.startsWith(QLatin1Char('.')) ? domain.mid(1) : domain;
}

} // namespace

ProfileCookieStore::ProfileCookieStore(PreferencesStore &preferences, CookieManager &cookies)
    : m_preferences(preferences)
    , m_cookies(cookies)
{
}

// Profile "p1" and host "example.com" give "cookies::p1::example.com". With an empty host the
// result is the common prefix of the profile's keys, which snapshotHosts relies on.
QString ProfileCookieStore::key(const QString &profileId, const QString &host)
{
    return QStringLiteral("cookies::") + profileId + QStringLiteral("::") + host;
}

// The arguments are taken by value because the coroutine still needs them after its caller's
// variables may be gone. The new snapshot replaces the host's old one, even when no cookies were
// found.
QCoro::Task<> ProfileCookieStore::saveFor(QString profileId, QUrl uri)
{
    const QString host = uri.host();
    if (profileId.isEmpty() || host.isEmpty())
        co_return;
    const QList<WebCookie> found = co_await m_cookies.getCookies(uri);
    const QString snapshot = encodeSnapshot(found);
    co_await m_preferences.setString(key(profileId, host), snapshot);
}

QCoro::Task<> ProfileCookieStore::restoreFor(QString profileId, QUrl uri)
{
    const QString host = uri.host();
    if (profileId.isEmpty() || host.isEmpty())
        co_return;
    // A damaged snapshot throws here, before the first cookie is set, and the error reaches
    // whoever awaits the task.
    const QList<SnapshotCookie> cookies = readSnapshot(host, m_preferences.getString(key(profileId, host)));
    for (const SnapshotCookie &c : cookies) {
        try {
            co_await m_cookies.setCookie(
                uri, c.name, c.value, c.domain, c.path, c.expiresMs, c.secure, c.httpOnly);
        } catch (const CookieRefusedError &refused) {
            // A cookie that the engine will not take is skipped like a failed set; the rest still
            // go in.
            DebugConsole::print(QStringLiteral("Kelmor: ") + QString::fromUtf8(refused.what()));
        }
    }
}

QStringList ProfileCookieStore::snapshotHosts(const QString &profileId) const
{
    const QString prefix = key(profileId, QString());
    QStringList hosts;
    for (const QString &stored : m_preferences.keys()) {
        // The length test drops a key that ends at the prefix and so names no host.
        if (stored.startsWith(prefix) && stored.size() > prefix.size())
            hosts.append(stored.mid(prefix.size()));
    }
    return hosts;
}

QCoro::Task<> ProfileCookieStore::saveHost(QString profileId, QString host, QList<WebCookie> jar)
{
    // Both the key and visibleTo work with lower-case hosts.
    host = host.toLower();
    if (profileId.isEmpty() || host.isEmpty())
        co_return;
    QList<WebCookie> seen;
    for (const WebCookie &cookie : std::as_const(jar)) {
        if (visibleTo(host, cookie.domain))
            seen.append(cookie);
    }
    co_await m_preferences.setString(key(profileId, host), encodeSnapshot(seen));
}

QCoro::Task<> ProfileCookieStore::saveAll(QString profileId)
{
    if (profileId.isEmpty())
        co_return;
    // The jar is read once and then filtered per host, so the snapshots all describe the same
    // moment.
    const QList<WebCookie> all = co_await m_cookies.allCookies();
    // Starting from the hosts already stored matters for cookies that have since gone: such a host
    // gets "[]" instead of keeping its old cookies for the next restore.
    QStringList hosts = snapshotHosts(profileId);
    for (const WebCookie &cookie : all) {
        if (cookie.domain && !hosts.contains(hostOf(*cookie.domain)))
            hosts.append(hostOf(*cookie.domain));
    }
    for (const QString &host : std::as_const(hosts)) {
        QList<WebCookie> seen;
        for (const WebCookie &cookie : all) {
            if (visibleTo(host, cookie.domain))
                seen.append(cookie);
        }
        const QString entry = key(profileId, host);
        const QString text = encodeSnapshot(seen);
        // Unchanged snapshots are not written again; a host without one compares unequal and is
        // stored.
        if (m_preferences.getString(entry) != text)
            co_await m_preferences.setString(entry, text);
    }
}

QStringList ProfileCookieStore::restoreAll(const QString &profileId)
{
    QStringList hosts = snapshotHosts(profileId);
    std::stable_sort(hosts.begin(), hosts.end(), [](const QString &a, const QString &b) {
        return a.count(QLatin1Char('.')) < b.count(QLatin1Char('.'));
    });
    QStringList damagedHosts;
    for (const QString &host : std::as_const(hosts)) {
        // Over https, so that secure cookies are taken too; cookies are not bound to a channel.
        QUrl origin;
        origin.setScheme(QStringLiteral("https"));
        origin.setHost(host);
        origin.setPath(QStringLiteral("/"));
        QList<SnapshotCookie> cookies;
        try {
            cookies = readSnapshot(host, m_preferences.getString(key(profileId, host)));
        } catch (const CookieSnapshotError &error) {
            DebugConsole::print(QStringLiteral("Kelmor: ") + QString::fromUtf8(error.what()));
            // A damaged snapshot costs only its own host: none of its cookies are queued, the loop
            // goes on, and the caller learns the host's name from the result.
            damagedHosts.append(host);
            continue;
        }
        for (const SnapshotCookie &c : std::as_const(cookies)) {
            try {
                m_cookies.queueCookie(
                    origin, c.name, c.value, c.domain, c.path, c.expiresMs, c.secure, c.httpOnly);
            } catch (const CookieRefusedError &refused) {
                // A refused cookie is logged and passed over, and its host is not listed as
                // damaged.
                DebugConsole::print(QStringLiteral("Kelmor: ") + QString::fromUtf8(refused.what()));
            }
        }
    }
    return damagedHosts;
}

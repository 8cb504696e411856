#pragma once

class CookieManager;
class QWebEngineProfile;

// The one persistent web engine profile "kelmor" (under the data folder) and its cookie manager,
// both made on first use and kept for the life of the process.
QWebEngineProfile *kelmorWebEngineProfile();
CookieManager &kelmorCookieManager();

// The fixed user agent of the web view.
inline constexpr const char *kUserAgent = "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 "
                                          "(KHTML, like Gecko) Chrome/122.0.0.0 Safari/537.36";

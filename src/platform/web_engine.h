#pragma once

#include <QWebEngineScript>

class EngineProfiles;

// The engine profiles of the process, one a passport profile, with their storage under the data
// folder ("site-data/"); made on first use and kept for the life of the process.
EngineProfiles &engineProfiles();

// The world every script of ours runs in, like a browser extension's content scripts: it shares
// the DOM and its events with the page, but the page's own scripts cannot see into it.
inline constexpr quint32 kIsolatedWorld = QWebEngineScript::ApplicationWorld;

// The fixed user agent of the web view.
inline constexpr const char *kUserAgent
    = "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 "
      "(KHTML, like Gecko) Chrome/122.0.0.0 Safari/537.36";

// Web pages and the local help page open through the desktop's URL handler.
// Tests install a recording opener in its place.
#pragma once

#include <QUrl>
#include <functional>

// Opens url; false when the handler refused it.
using UrlOpener = std::function<bool(const QUrl& url)>;
// Installs opener and returns the one it replaces (an empty opener restores
// the desktop's handler).
UrlOpener InstallUrlOpener(UrlOpener opener);
bool OpenUrl(const QUrl& url);

/*
 * Sends each URL to the installed opener when there is one, otherwise to the desktop's handler.
 */
#include "platform/url_opener.h"

#include <QDesktopServices>
#include <utility>

namespace {

// Built on first use, so static initialisers elsewhere may already install an opener.
UrlOpener& Installed() {
  static UrlOpener opener;
  return opener;
}

}  // namespace

UrlOpener InstallUrlOpener(UrlOpener opener) { return std::exchange(Installed(), std::move(opener)); }

bool OpenUrl(const QUrl& url) {
  if (Installed()) return Installed()(url);
  return QDesktopServices::openUrl(url);
}

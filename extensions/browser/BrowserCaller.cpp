/*
 * Works out from the command line which browser extension started the program, and tells whether
 * its id is the one configured for that browser family.
 */
#include "extensions/browser/BrowserCaller.h"

#include <QUrl>

namespace tf::browser {

std::optional<BrowserCaller> BrowserCaller::fromArguments(const QStringList& arguments)
{
    // arguments[0] is the program.
    if (arguments.size() >= 2) {
        // Strict parsing leaves a malformed URL empty, so the scheme test below fails.
        const QUrl origin(arguments.at(1), QUrl::StrictMode);
        if (origin.scheme() == QStringLiteral("chrome-extension") && !origin.host().isEmpty()
            && (origin.path().isEmpty() || origin.path() == QStringLiteral("/")) && !origin.hasQuery()
            && !origin.hasFragment())
            return BrowserCaller{Family::chromium, origin.host()};
    }
    // Here the first argument is a path to a .json file and the second the extension id, taken as
    // it stands.
    if (arguments.size() >= 3 && arguments.at(1).endsWith(QStringLiteral(".json")) && !arguments.at(2).isEmpty())
        return BrowserCaller{Family::firefox, arguments.at(2)};
    return std::nullopt;
}

AllowedExtensions AllowedExtensions::configured()
{
    return {QStringLiteral(TF_CHROMIUM_EXTENSION_ID), QStringLiteral(TF_FIREFOX_EXTENSION_ID)};
}

bool AllowedExtensions::allows(const BrowserCaller& caller) const
{
    const QString& allowed = caller.family == BrowserCaller::Family::chromium ? chromium : firefox;
    // An empty configured id allows nobody, even a caller whose id is empty too.
    return !allowed.isEmpty() && caller.extensionID == allowed;
}

} // namespace tf::browser

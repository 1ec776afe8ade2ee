#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tf::browser {

// Who started the host. Chromium-family browsers pass the calling
// extension's origin ("chrome-extension://<id>/") as the first argument;
// Firefox passes the path of our host manifest, then the extension's id.
struct BrowserCaller {
    enum class Family { chromium, firefox };

    Family family;
    QString extensionID;

    bool operator==(const BrowserCaller&) const = default;

    // None for arguments that name no extension.
    static std::optional<BrowserCaller> fromArguments(const QStringList& arguments);
};

// The one extension of each browser family the host answers.
struct AllowedExtensions {
    QString chromium;
    QString firefox;

    // The ids compiled in (the CMake cache variables
    // TF_CHROMIUM_EXTENSION_ID and TF_FIREFOX_EXTENSION_ID), which the host
    // manifests name too.
    static AllowedExtensions configured();

    bool allows(const BrowserCaller& caller) const;
};

} // namespace tf::browser

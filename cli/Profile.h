#pragma once

#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

namespace tf::cli {

// One signed-in identity of tf: a server and the user its token acts as
// (a person, or one of their agents), in a folder of its own that only the
// user can open. The token sits alone in "credential" and is never printed.
struct Profile {
    QString folder;
    QUrl server;
    QString userID;
    QString name;
    // "person" or "agent".
    QString kind;

    bool isAgent() const { return kind == QLatin1String("agent"); }
    QString storePath() const;
    QString lockPath() const;
    QString path(const QString& file) const;

    // The folder of (server, user) under the home; not made.
    static QString folderFor(const QString& home, const QUrl& server, const QString& userID);

    // Makes the folder (0700), writes profile.json and the credential
    // (0600, whole into a temporary file, then renamed). CliError when a
    // file cannot be written; a profile that was there stays as it was.
    static Profile save(const QString& home, const QUrl& server, const QString& userID, const QString& name,
        const QString& kind, const QString& token);
    // The stored token; CliError when it is missing or unreadable.
    QString token() const;
    // Removes the folder and everything in it.
    void remove() const;

    // The profiles of the server under the home, in folder order; folders
    // that are not profiles are passed over.
    static std::vector<Profile> onServer(const QString& home, const QUrl& server);
    // --agent: the profile acting as that user; without it the only one,
    // else the one acting as a person. None when nothing fits; CliError when
    // several fit.
    static std::optional<Profile> pick(const QString& home, const QUrl& server, const std::optional<QString>& agent);
};

} // namespace tf::cli

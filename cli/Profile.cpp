/*
 * Keeps sign-ins on disk under a home folder, one folder for each pair of server and user, and
 * finds them again. Saving writes the token first and then the JSON file that makes the folder
 * count as a profile. Looking up goes through the folders, reads that JSON and keeps those whose
 * server matches; choosing one for a command builds on this lookup. The token is not part of the
 * loaded profile and is read from its own file on request.
 */
#include "cli/Profile.h"

#include "cli/CliError.h"
#include "cli/PrivateFile.h"
#include "core/model/values/JSONValue.h"
#include "core/model/values/StableHash.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace tf::cli {

namespace {

const QString profileFile = QStringLiteral("profile.json");
const QString credentialFile = QStringLiteral("credential");

// The one form in which servers are compared, stored and hashed: a base ending in /api/ and one
// ending in /api give the same key.
QString serverKey(const QUrl& server)
{
    return server.adjusted(QUrl::StripTrailingSlash).toString(QUrl::FullyEncoded);
}

void makePrivateFolder(const QString& path)
{
    if (!QDir().mkpath(path))
        throw CliError(QStringLiteral("Could not make the folder %1").arg(path));
    if (::chmod(QFile::encodeName(path).constData(), 0700) != 0)
        throw CliError(QStringLiteral("Could not make %1 private: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
}

// Gives nothing when the file is missing, is no JSON object, or lacks a server or a non-empty
// user_id. A missing name reads as empty and a missing kind as "person".
std::optional<Profile> read(const QString& folder)
{
    QFile file(QDir(folder).filePath(profileFile));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<JSONValue> json = JSONValue::tryParse(file.readAll());
    if (!json || !json->isObject())
        return std::nullopt;
    auto text = [&](const char* key) { return (*json)[QString::fromLatin1(key)].value_or(JSONValue()).stringValue(); };
    const std::optional<QString> server = text("server");
    const std::optional<QString> user = text("user_id");
    if (!server || !user || user->isEmpty())
        return std::nullopt;
    return Profile{folder, QUrl(*server), *user, text("name").value_or(QString()),
        text("kind").value_or(QStringLiteral("person"))};
}

} // namespace

QString Profile::path(const QString& file) const
{
    return QDir(folder).filePath(file);
}

QString Profile::storePath() const
{
    return path(QStringLiteral("store.sqlite"));
}

QString Profile::lockPath() const
{
    return path(QStringLiteral("engine.lock"));
}

QString Profile::folderFor(const QString& home, const QUrl& server, const QString& userID)
{
    // The newline keeps server and user apart in the hashed text. Changing this input would make
    // the next save use a new folder beside the old one.
    const std::uint64_t key = StableHash::fnv1a(serverKey(server) + QLatin1Char('\n') + userID);
    return QDir(home).filePath(QStringLiteral("profiles/") + QString::number(key, 16));
}

Profile Profile::save(const QString& home, const QUrl& server, const QString& userID, const QString& name,
    const QString& kind, const QString& token)
{
    makePrivateFolder(home);
    makePrivateFolder(QDir(home).filePath(QStringLiteral("profiles")));
    Profile profile{folderFor(home, server, userID), server, userID, name, kind};
    makePrivateFolder(profile.folder);
    // Goes before profile.json: if this fails for a new profile, the folder has no JSON yet and
    // lookups pass over it.
    PrivateFile::write(profile.path(credentialFile), token.toUtf8());
    const JSONValue info = JSONValue::object({{QStringLiteral("server"), serverKey(server)}, {QStringLiteral("user_id"), userID},
        {QStringLiteral("name"), name}, {QStringLiteral("kind"), kind}});
    PrivateFile::write(profile.path(profileFile), info.serialize() + '\n');
    return profile;
}

QString Profile::token() const
{
    QFile file(path(credentialFile));
    if (!file.open(QIODevice::ReadOnly))
        throw CliError(QStringLiteral("Not signed in: run tf login"));
    const QString token = QString::fromUtf8(file.readAll()).trimmed();
    if (token.isEmpty())
        throw CliError(QStringLiteral("Not signed in: run tf login"));
    return token;
}

void Profile::remove() const
{
    if (!QDir(folder).removeRecursively())
        throw CliError(QStringLiteral("Could not remove %1").arg(folder));
}

std::vector<Profile> Profile::onServer(const QString& home, const QUrl& server)
{
    std::vector<Profile> found;
    const QDir profiles(QDir(home).filePath(QStringLiteral("profiles")));
    for (const QString& name : profiles.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        std::optional<Profile> profile = read(profiles.filePath(name));
        if (profile && serverKey(profile->server) == serverKey(server))
            found.push_back(std::move(*profile));
    }
    return found;
}

// With an agent given, only the user id is compared, so a person's id fits as well.
std::optional<Profile> Profile::pick(const QString& home, const QUrl& server, const std::optional<QString>& agent)
{
    std::vector<Profile> all = onServer(home, server);
    if (agent) {
        for (Profile& p : all) {
            if (p.userID == *agent)
                return std::move(p);
        }
        return std::nullopt;
    }
    if (all.size() == 1)
        return std::move(all.front());
    // Reached with no profile or with several. One person beside three agents is chosen; two
    // agents alone, or two persons, end in the error below.
    std::vector<Profile> people;
    for (Profile& p : all) {
        if (!p.isAgent())
            people.push_back(std::move(p));
    }
    if (people.size() == 1)
        return std::move(people.front());
    // Moving elements out does not shrink the vector, so this still tells none from several.
    if (all.empty())
        return std::nullopt;
    throw UsageError(QStringLiteral("Several sign-ins on %1: name one with --agent").arg(server.toString()));
}

} // namespace tf::cli

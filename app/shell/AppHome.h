#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The application home: the folder of everything the program keeps for the
// signed-in user on this computer. Sign-out removes what the program put
// there and the folder itself only when nothing else is left in it.
namespace tf::app {

// TF_APP_HOME (a relative path counts from the current folder), else
// Tallyforge/home in the user's data folder. Read anew at every call;
// creates nothing.
QString appHomeDirectory();
// Where the one program of this home listens for later starts.
QString appProgramAddress();

namespace AppHome {

QString accountFile();
QString storeFile();
QString recentFile();
QString recentListsFile();
// The private folder of file copies waiting for their upload.
QString uploadFolder();

// A path inside the application home.
QString path(const QString& name);
// The files the program writes there (the store with its journal files).
QStringList knownFiles();

// The whole file, or none when it is missing or cannot be read.
std::optional<QByteArray> read(const QString& path);
// Replaces the file with a complete new one, readable by its owner only; a
// reader sees the old file or the new one, never a part. Throws
// FileAccessError and then leaves the old file as it was.
void writeAtomically(const QString& path, const QByteArray& bytes);

} // namespace AppHome
} // namespace tf::app

/*
 * Picks Qt's media back end through the environment, once per process, by looking for a plugin
 * file with ffmpeg in its name.
 */
#include "kit/desktop/MediaBackend.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>

namespace tf::kit::MediaBackend {
namespace {

bool ffmpegInstalled()
{
    QStringList folders = QCoreApplication::libraryPaths();
    // Qt's own plugin folder is added in case the library paths leave it out; a folder listed
    // twice does no harm.
    folders.push_back(QLibraryInfo::path(QLibraryInfo::PluginsPath));
    for (const QString& folder : folders) {
        const QDir multimedia(folder + QStringLiteral("/multimedia"));
        if (!multimedia.entryList({QStringLiteral("*ffmpeg*")}, QDir::Files).isEmpty()) {
            return true;
        }
    }
    return false;
}

} // namespace

void choose()
{
    static const bool chosen = [] {
        // A variable set to an empty string counts as unset.
        if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND") && ffmpegInstalled()) {
            qputenv("QT_MEDIA_BACKEND", "ffmpeg");
        }
        return true;
    }();
    (void)chosen;
}

} // namespace tf::kit::MediaBackend

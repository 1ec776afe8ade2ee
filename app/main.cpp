#include "app/due/Notifications.h"
#include "app/shell/ThemeSoundOutput.h"
#include "core/themes/TfVersion.h"
#include "core/themes/ThemeSoundPlayer.h"
#include "kit/desktop/AudioSounds.h"
#include "kit/desktop/MediaBackend.h"
#include "platform/error/TfError.h"
#include "platform/process/StopSignals.h"

#include <QApplication>
#include <QScopeGuard>

#include <cstdio>
#include <cstring>

namespace {

void nameTheProgram()
{
    QCoreApplication::setApplicationName(QStringLiteral("Tallyforge"));
    QCoreApplication::setOrganizationName(QStringLiteral("Tallyforge"));
}

// Needs no display: asked on a console or by a packaging script.
int printVersion(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    nameTheProgram();
    const QString version = tf::TfVersion::described(QCoreApplication::applicationFilePath());
    std::printf("%s\n", version.toUtf8().constData());
    return 0;
}

bool asksForVersion(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (asksForVersion(argc, argv)) {
        return printVersion(argc, argv);
    }
    QApplication app(argc, argv);
    nameTheProgram();
    // The program lives on in the background (capture hot key, hand-off)
    // when its last window closes.
    QApplication::setQuitOnLastWindowClosed(false);
    tf::kit::MediaBackend::choose();
    tf::kit::AudioSounds sounds;
    tf::app::ThemeSoundOutput themeSounds(sounds);
    tf::ThemeSoundPlayer::shared().setOutput(&themeSounds);
    // The player outlives the program's sounds: it is silent from here on.
    const auto silence = qScopeGuard([] { tf::ThemeSoundPlayer::shared().setOutput(nullptr); });
    // Clicks on notifications shown before are heard before any session.
    tf::app::Notifications::shared().attach();
    try {
        tf::StopSignals stop;
        QObject::connect(&stop, &tf::StopSignals::stopRequested, &app, &QCoreApplication::quit);
        return QApplication::exec();
    } catch (const tf::TfError& error) {
        std::fprintf(stderr, "tallyforge: %s\n", error.what());
        return 2;
    }
}

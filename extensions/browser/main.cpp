// tallyforge-browser-host: the browser extension's native-messaging host.
// The browser starts it, writes framed messages to its standard input and
// reads one framed reply per message from its standard output.

#include "extensions/browser/BrowserCaller.h"
#include "extensions/browser/CaptureLog.h"
#include "extensions/browser/NativeFrames.h"
#include "extensions/browser/WebExtensionHandler.h"

#include <QCoreApplication>

#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tallyforge-browser-host"));
    tf::browser::SystemCaptureLog log;
    const auto caller = tf::browser::BrowserCaller::fromArguments(QCoreApplication::arguments());
    if (!caller || !tf::browser::AllowedExtensions::configured().allows(*caller)) {
        log.error(QStringLiteral("refused a caller that is not our extension: ")
            + QCoreApplication::arguments().mid(1).join(QLatin1Char(' ')));
        return 1;
    }
    tf::browser::NativeFrames frames(STDIN_FILENO, STDOUT_FILENO);
    tf::browser::WebExtensionHandler handler(log, std::nullopt);
    try {
        while (const auto message = frames.read()) {
            if (!frames.write(handler.respond(*message)))
                return 0;
        }
    } catch (const tf::browser::FrameError& error) {
        log.error(error.message());
        return 1;
    }
    return 0;
}

// tallyforge-share: the share target. Started by the desktop's "Open with"
// with files or addresses, or by hand with --title, --text and --page-json,
// it shows the share sheet and ends with 0 after Add and 1 after Cancel.

#include "extensions/share/ShareArgumentError.h"
#include "extensions/share/ShareViewController.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tallyforge-share"));
    // The request's end decides the exit code, not the sheet's closing.
    QApplication::setQuitOnLastWindowClosed(false);
    std::vector<tf::share::ShareInput> inputs;
    try {
        inputs = tf::share::ShareInput::fromArguments(QCoreApplication::arguments());
    } catch (const tf::share::ShareArgumentError& error) {
        std::fprintf(stderr, "tallyforge-share: %s\n", error.what());
        return 2;
    }
    tf::share::ShareViewController sheet;
    QObject::connect(&sheet, &tf::share::ShareViewController::ended, &app, &QApplication::exit);
    sheet.show();
    sheet.readInputs(inputs);
    return app.exec();
}

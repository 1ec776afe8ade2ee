/*
 * Offers a shell command that links the helper into /usr/local/bin, for the user to run. The same
 * function builds the command for display and for the pasteboard, and the pasteboard is touched
 * only if the copy button closes the prompt.
 */
#include "app/capture/CommandLineToolDialog.h"

#include "kit/actions/Prompter.h"
#include "kit/desktop/AppPasteboard.h"
#include "platform/bundle/BundleInfo.h"

#include <QCoreApplication>

namespace tf::app {
namespace {

// The context string is part of the key under which translations are found, so changing it would
// lose them.
QString tr(const char* text)
{
    return QCoreApplication::translate("CommandLineToolDialog", text);
}

// A quote inside closes the word, adds an escaped quote and opens it again.
QString singleQuoted(QString text)
{
    // Ann's becomes 'Ann'\''s'. The text is a copy, so replacing in place leaves the caller's
    // string alone.
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("'\\''")) + QLatin1Char('\'');
}

} // namespace

QString commandLineToolInstallCommand(const QString& helperPath)
{
    // The link is made only if the folder exists or could be created, and -f replaces a link
    // already there.
    return QStringLiteral("sudo mkdir -p /usr/local/bin && sudo ln -sf ") + singleQuoted(helperPath) +
           QStringLiteral(" /usr/local/bin/tf");
}

QString commandLineToolPath(const QVariantMap& bundle)
{
    return bundle.value(QString::fromLatin1(BundleInfo::helperPathKey)).toString();
}

void showCommandLineToolDialog(const QString& helperPath, kit::Prompter& prompter, kit::AppPasteboard& pasteboard)
{
    kit::Prompt prompt;
    prompt.message = tr("Install the tf command");
    prompt.informative = tr("tf is Tallyforge from the terminal: read and add to-dos, and `tf watch` wakes an agent "
                            "when it has work. Run this once in a terminal (it asks for your password), and it "
                            "stays up to date with the app:");
    prompt.shown = kit::Prompt::Shown{commandLineToolInstallCommand(helperPath), QSize(380, 54), false, QString(),
                                      QStringLiteral("command-line-tool-command")};
    prompt.buttons = {tr("Copy Command"), tr("Done")};
    // Button numbers follow the list above, so "Copy Command" must stay first.
    if (prompter.ask(prompt).button == 0) {
        pasteboard.setText(commandLineToolInstallCommand(helperPath));
    }
}

} // namespace tf::app

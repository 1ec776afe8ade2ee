#include "app/capture/ApplicationBusService.h"
#include "core/themes/TfVersion.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>

#include <gtest/gtest.h>

// The version needs no display: asked with none, and no platform named.
TEST(Tallyforge, VersionPrintsTheDescribedVersion)
{
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        env.remove(QString::fromLatin1(name));
    }
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TF_APP_PROGRAM), {QStringLiteral("--version")});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    const QString described = tf::TfVersion::described(QStringLiteral(TF_APP_PROGRAM));
    EXPECT_TRUE(described.startsWith(tf::TfVersion::number() + QStringLiteral(" (built ")));
    EXPECT_EQ(QString::fromUtf8(program.readAllStandardOutput()), described + QStringLiteral("\n"));
}

namespace {

// The entry's keys, group by group.
QMap<QString, QMap<QString, QString>> desktopEntryGroups()
{
    // Named after the program's bus name, as desktops look entries up by it.
    QFile entry(QDir(QStringLiteral(TF_APP_SOURCE_DIR))
                    .filePath(tf::app::ApplicationBusService::serviceName + QStringLiteral(".desktop.in")));
    EXPECT_TRUE(entry.open(QIODevice::ReadOnly | QIODevice::Text));
    QMap<QString, QMap<QString, QString>> groups;
    QString group;
    for (const QString& line : QString::fromUtf8(entry.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            group = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0) {
            groups[group].insert(line.left(equals), line.mid(equals + 1));
        }
    }
    return groups;
}

} // namespace

// The entry scripts/run installs is what makes the desktop hand the two
// link schemes to the program, with the links as arguments.
TEST(Tallyforge, TheDesktopEntryTakesBothLinkSchemes)
{
    const QMap<QString, QString> keys = desktopEntryGroups().value(QStringLiteral("Desktop Entry"));
    EXPECT_EQ(keys.value(QStringLiteral("Type")), QStringLiteral("Application"));
    EXPECT_EQ(keys.value(QStringLiteral("Exec")), QStringLiteral("@TALLYFORGE@ %U"));
    const QStringList types = keys.value(QStringLiteral("MimeType")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    EXPECT_TRUE(types.contains(QStringLiteral("x-scheme-handler/tallyforge")));
    EXPECT_TRUE(types.contains(QStringLiteral("x-scheme-handler/tf")));
}

// The launcher's two capture actions start the program with the action's
// name, which a running program takes over its one-program channel.
TEST(Tallyforge, TheDesktopEntryOffersBothCaptureActions)
{
    const QMap<QString, QMap<QString, QString>> groups = desktopEntryGroups();
    const QStringList actions = groups.value(QStringLiteral("Desktop Entry"))
                                    .value(QStringLiteral("Actions"))
                                    .split(QLatin1Char(';'), Qt::SkipEmptyParts);
    EXPECT_EQ(actions, (QStringList{QStringLiteral("add-text"), QStringLiteral("capture")}));
    for (const QString& action : actions) {
        SCOPED_TRACE(action.toStdString());
        const QMap<QString, QString> keys = groups.value(QStringLiteral("Desktop Action ") + action);
        EXPECT_FALSE(keys.value(QStringLiteral("Name")).isEmpty());
        EXPECT_EQ(keys.value(QStringLiteral("Exec")), QStringLiteral("@TALLYFORGE@ --action ") + action);
    }
}

#include "core/themes/TfVersion.h"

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

/*
 * Checks the X source with a display that cannot be opened and against an Xvfb server started for
 * the test. The source opens $DISPLAY when it is built, so the variable is switched beforehand by
 * a scoped object.
 */
#include "platform/session/X11IdleSource.h"

#include "platform/async/Blocking.h"
#include "testing/ToolRequired.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace tf {
namespace {

// $DISPLAY set for one test and put back afterwards.
class DisplayVariable {
public:
    explicit DisplayVariable(const QByteArray& value) : saved_(qgetenv("DISPLAY")), had_(qEnvironmentVariableIsSet("DISPLAY"))
    {
        qputenv("DISPLAY", value);
    }
    ~DisplayVariable()
    {
        if (had_)
            qputenv("DISPLAY", saved_);
        else
            qunsetenv("DISPLAY");
    }

private:
    QByteArray saved_;
    // Kept apart from the value, since an unset variable and an empty one both read back as empty.
    bool had_;
};

TEST(X11IdleSource, WithoutADisplayCannotTell)
{
    DisplayVariable display(":999999");
    X11IdleSource source;
    EXPECT_FALSE(source.available());
    EXPECT_EQ(blockOn(source.secondsSinceLastInput()), std::nullopt);
}

TEST(X11IdleSource, AnXServerWithTheExtensionAnswers)
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
        TF_SKIP_WITHOUT_TOOL("Xvfb");
    }
    QProcess server;
    // With -displayfd the server picks a free display number and writes it to the given
    // descriptor, here standard output, once it is ready. Reading that line therefore also serves
    // as the wait for start-up.
    server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                                             QStringLiteral("tcp"), QStringLiteral("+extension"),
                                             QStringLiteral("MIT-SCREEN-SAVER")});
    ASSERT_TRUE(server.waitForStarted(5000));
    ASSERT_TRUE(server.waitForReadyRead(10000));
    const QByteArray number = server.readLine().trimmed();
    {
        // A line "5" becomes ":5". The inner scope closes the source's connection and restores the
        // variable before the server is killed.
        DisplayVariable display(":" + number);
        X11IdleSource source;
        ASSERT_TRUE(source.available());
        const std::optional<double> seconds = blockOn(source.secondsSinceLastInput());
        ASSERT_TRUE(seconds.has_value());
        EXPECT_GE(*seconds, 0.0);
        EXPECT_LT(*seconds, 60.0);
    }
    server.kill();
    server.waitForFinished(5000);
}

} // namespace
} // namespace tf

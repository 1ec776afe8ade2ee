/*
 * Checks which actions a command line yields and that a message brings the same action back.
 * StartMessage reads the same arguments and the same channel, so the tests also check that neither
 * side takes the other's input for its own.
 */
#include "app/capture/StartAction.h"

#include "app/launch/StartMessage.h"

#include <gtest/gtest.h>

namespace tf::app {
namespace {

TEST(StartActionTest, OnlyOfferedActionsAreTakenFromTheCommandLine)
{
    struct Case {
        const char* name;
        QStringList arguments;
        std::optional<QString> action;
    };
    // Both spellings of the option are covered, along with a name that is not offered and an
    // option at the end with nothing after it; the last two yield none.
    const std::vector<Case> cases{
        {"none", {QStringLiteral("tallyforge")}, std::nullopt},
        {"add-text", {QStringLiteral("tallyforge"), QStringLiteral("--action"), QStringLiteral("add-text")},
            QStringLiteral("add-text")},
        {"capture with =", {QStringLiteral("tallyforge"), QStringLiteral("--action=capture")},
            QStringLiteral("capture")},
        {"unknown", {QStringLiteral("tallyforge"), QStringLiteral("--action"), QStringLiteral("rm -rf")},
            std::nullopt},
        {"option without value", {QStringLiteral("tallyforge"), QStringLiteral("--action")}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StartAction::named(c.arguments), c.action);
        EXPECT_TRUE(StartMessage::links(c.arguments).isEmpty()) << "an action is no link";
    }
}

TEST(StartActionTest, TheMessageCarriesOnlyAnOfferedAction)
{
    for (const QString& action : {QStringLiteral("add-text"), QStringLiteral("capture")})
        EXPECT_EQ(StartAction::decode(StartAction::encode(action)), action);
    // The prefix alone is not enough: "quit" follows it but is not offered. "reopen" fails
    // earlier, as it lacks the prefix.
    EXPECT_EQ(StartAction::decode(QByteArrayLiteral("action quit")), std::nullopt);
    EXPECT_EQ(StartAction::decode(QByteArrayLiteral("reopen")), std::nullopt);
    EXPECT_EQ(StartMessage::decode(StartAction::encode(QStringLiteral("capture"))), std::nullopt)
        << "older programs ignore the message";
}

} // namespace
} // namespace tf::app

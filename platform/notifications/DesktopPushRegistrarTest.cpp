/*
 * Checks that two registrations bring two failures and no token, and that nothing arrives before
 * the event loop runs.
 */
#include "platform/notifications/DesktopPushRegistrar.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace tf {
namespace {

TEST(DesktopPushRegistrar, FailsEachRegistrationOneTurnLaterAndNeverGivesAToken)
{
    DesktopPushRegistrar registrar;
    int tokens = 0;
    QStringList failures;
    registrar.setHandlers([&](const QByteArray&) { ++tokens; }, [&](const QString& why) { failures << why; });
    registrar.registerForRemoteNotifications();
    registrar.registerForRemoteNotifications();
    // Still empty, as a handler must not be called from inside the registration; processEvents()
    // then runs both waiting timers.
    EXPECT_TRUE(failures.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(failures, (QStringList{DesktopPushRegistrar::unavailable(), DesktopPushRegistrar::unavailable()}));
    EXPECT_EQ(tokens, 0);
}

} // namespace
} // namespace tf

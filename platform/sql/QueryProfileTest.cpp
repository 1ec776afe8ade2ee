/*
 * Checks the process-wide totals and that the environment switch is read once.
 */
#include "platform/sql/QueryProfile.h"

#include <QByteArray>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

namespace tf {
namespace {

TEST(QueryProfileTest, CountsAndTotalsTogether)
{
    // The totals may already hold other statements, so only differences are compared: 1 + 2 + 3 =
    // 6 ms.
    const auto before = QueryProfile::totals();
    for (int ms : {1, 2, 3})
        QueryProfile::add(std::chrono::milliseconds(ms));
    const auto after = QueryProfile::totals();
    EXPECT_EQ(after.count - before.count, 3);
    EXPECT_NEAR(after.milliseconds - before.milliseconds, 6.0, 1e-9);
}

TEST(QueryProfileTest, TheSwitchIsReadOnce)
{
    const char* name = "TF_PROFILE_SQL";
    const std::optional<QByteArray> saved =
        qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
    const bool first = QueryProfile::enabled();
    // Flips the variable to the opposite of what was read; a second read of it would change the
    // answer.
    if (first)
        qunsetenv(name);
    else
        qputenv(name, QByteArray());
    EXPECT_EQ(QueryProfile::enabled(), first);
    if (saved)
        qputenv(name, *saved);
    else
        qunsetenv(name);
}

} // namespace
} // namespace tf

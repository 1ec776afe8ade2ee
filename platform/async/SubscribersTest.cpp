/*
 * Drives Subscribers on a single thread with handlers that append to local lists, then compares
 * what was heard. A notice calls its handlers before it returns, so the expectations can follow it
 * directly, with no waiting.
 */
#include "platform/async/Subscribers.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <stdexcept>

namespace tf {
namespace {

TEST(SubscribersTest, EveryHandlerHearsInOrderUntilCancelled)
{
    Subscribers<int> subscribers;
    EXPECT_FALSE(subscribers);
    std::vector<QString> heard;
    Subscription a = subscribers.add([&](int n) { heard.push_back(QStringLiteral("a%1").arg(n)); });
    subscribers.add([&](int n) { heard.push_back(QStringLiteral("b%1").arg(n)); }); // token dropped: stays
    // An empty handler leaves no entry behind, so the notices below neither call nor report it.
    subscribers.add({});
    EXPECT_TRUE(subscribers);
    subscribers(1);
    a.cancel();
    // The first cancel swapped the token's function for null, so this one does nothing.
    a.cancel();
    subscribers(2);
    EXPECT_EQ(heard, (std::vector<QString>{"a1", "b1", "b2"}));
}

TEST(SubscribersTest, AThrowingHandlerIsReportedAndTheOthersStillRun)
{
    Subscribers<> subscribers;
    QStringList reports;
    subscribers.setReporter([&](const QString& text) { reports << text; });
    int after = 0;
    subscribers.add([] { throw std::runtime_error("first broke"); });
    // An int is no std::exception, so this takes the catch-all branch and is reported with a fixed
    // text.
    subscribers.add([] { throw 7; });
    subscribers.add([&] { ++after; });
    EXPECT_NO_THROW(subscribers());
    EXPECT_EQ(after, 1);
    ASSERT_EQ(reports.size(), 2);
    EXPECT_TRUE(reports[0].contains(QStringLiteral("first broke")));
}

// A handler that cancels another (a pane closing a sibling) stops that one
// from this very notice on; one it adds hears only the next notice.
TEST(SubscribersTest, HandlersMayCancelAndAddWhileTheyRun)
{
    Subscribers<> subscribers;
    QStringList heard;
    Subscription second;
    Subscription added;
    subscribers.add([&] {
        heard << QStringLiteral("first");
        second.cancel();
        // The size is 1 only in the first notice; in the second it is already 2, so just one
        // handler is added.
        if (heard.size() == 1)
            added = subscribers.add([&] { heard << QStringLiteral("added"); });
    });
    second = subscribers.add([&] { heard << QStringLiteral("second"); });
    subscribers();
    subscribers();
    EXPECT_EQ(heard, (QStringList{"first", "first", "added"}));
}

TEST(SubscribersTest, ATokenOutlivingItsListCancelsNothing)
{
    Subscription token;
    {
        Subscribers<> subscribers;
        token = subscribers.add([] {});
    }
    // The token holds its list weakly: the lock gives null here and nothing is touched.
    token.cancel();
}

} // namespace
} // namespace tf

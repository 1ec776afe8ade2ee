#include "server/http/BodyPreparer.h"

#include "testing/server/ServerHarness.h"

#include <QSemaphore>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

namespace tf::server {
namespace {

using testing::spinUntil;

// A body whose preparation waits until the test lets it finish.
class HeldBody : public HttpBody {
public:
    HeldBody(QSemaphore& release, std::atomic<int>& started) : release_(release), started_(started) {}

    std::optional<HttpResponse> append(const char*, qsizetype) override { return std::nullopt; }
    void prepare() override
    {
        preparedOn = QThread::currentThread();
        ++started_;
        release_.acquire();
    }
    HttpResponse finish() override { return {}; }

    QThread* preparedOn = nullptr;

private:
    QSemaphore& release_;
    std::atomic<int>& started_;
};

// Three bodies, two places: two are prepared at once off the caller's
// thread and come back on it; the third starts only once a place is given
// back after an answer, not when a preparation merely ends.
TEST(BodyPreparer, PreparesOffThreadWithinItsPlaces)
{
    QSemaphore release;
    std::atomic<int> started{0};
    BodyPreparer preparer(2);
    std::vector<std::unique_ptr<HttpBody>> ready;
    for (int i = 0; i < 3; ++i)
        preparer.prepare(std::make_unique<HeldBody>(release, started),
            [&](std::unique_ptr<HttpBody> body) { ready.push_back(std::move(body)); });

    ASSERT_TRUE(spinUntil([&] { return started == 2; }));
    release.release(2);
    ASSERT_TRUE(spinUntil([&] { return ready.size() == 2; }));
    EXPECT_EQ(started, 2);
    for (const auto& body : ready) {
        EXPECT_NE(static_cast<HeldBody&>(*body).preparedOn, QThread::currentThread());
    }

    preparer.give();
    ASSERT_TRUE(spinUntil([&] { return started == 3; }));
    release.release();
    ASSERT_TRUE(spinUntil([&] { return ready.size() == 3; }));
}

} // namespace
} // namespace tf::server

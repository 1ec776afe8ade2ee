/*
 * Drives WholeReads step by step: a semaphore holds each read on its worker until the test lets it
 * go, so commits and newer questions can land while it is under way. The fixture lists the reads
 * launched and the answers that arrived, and the tests compare those lists with what they expect.
 * Waiting goes through DeferredWork, whose count for a read ends only after its answer was dealt
 * with on the test's thread. The last test uses wholes that report which thread frees them.
 */
#include "app/shell/WholeReads.h"

#include "app/shell/DeferredWork.h"
#include "core/store/RowCoding.h"
#include "core/store/Store.h"
#include "platform/async/WorkPool.h"
#include "testing/store/RecordMakers.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

using namespace tf;
using namespace tf::testing;
using app::WholeReads;

namespace {

using Reads = WholeReads<QString, QString>;

// Questions are names; the whole of one is the name with a mark, read once
// the gate lets a read through. "fails" reads as nothing.
class WholeReadsTest : public ::testing::Test {
protected:
    std::shared_ptr<Store> store = std::make_shared<Store>(std::nullopt);
    QSemaphore gate;
    // Each read as it started: its question, and the whole held then.
    QStringList launched;
    // Both lists are filled on the test's own thread, where the launch and arrival callbacks run,
    // so they need no lock.
    QStringList arrived;
    // Gives each list that commit() inserts an id of its own, since the cases of a test share one
    // store.
    int lists = 0;

    ~WholeReadsTest() override
    {
        // No read the test left waiting outlives its gate.
        gate.release(10);
        // The work holds a bare pointer to the gate, so the pool must be done before the fixture's
        // members go.
        workPool().waitForDone();
    }

    std::unique_ptr<Reads> make()
    {
        return std::make_unique<Reads>(
            store,
            [this](const QString& question, std::shared_ptr<const QString> held) {
                // Recorded as "B on A!" when B starts while the whole of A is held, so the
                // expected lists also check what the launch was handed.
                launched.append(held ? question + QStringLiteral(" on ") + *held : question);
                return [gate = &gate, question]() -> std::shared_ptr<const QString> {
                    // The wait gives up after ten seconds and the read goes on regardless, so a
                    // missing permit slows a test down instead of hanging it.
                    gate->tryAcquire(1, 10000);
                    if (question == QStringLiteral("fails")) {
                        return nullptr;
                    }
                    return std::make_shared<const QString>(question + QStringLiteral("!"));
                };
            },
            [this](const QString& question) { arrived.append(question); });
    }
    // On return the store has told the commit, so the count inside a living WholeReads has already
    // risen when the next question is asked or the next read ends.
    void commit()
    {
        store->write([&](sql::Handle& h) { RowCoding::insert(h, makeList(QStringLiteral("l-%1").arg(lists++))); });
        // The store tells its commits at the next turn of the event loop.
        QCoreApplication::processEvents();
    }
    // A permit given early waits in the semaphore, so letGo(2) serves both the read under way and
    // the one that starts after it.
    void letGo(int reads = 1) { gate.release(reads); }
    // Reads the question now, lets the read through and waits for its end.
    void readThrough(Reads& reads, const QString& question)
    {
        reads.read(reads.ask(question));
        letGo();
        settle();
    }
    static void settle()
    {
        // Asked first because no signal would come if nothing were pending. When one read's end
        // starts the next, the new read is counted before the old one is taken off, so the count
        // does not touch zero between them.
        if (app::DeferredWork::shared().pending() > 0) {
            QSignalSpy done(&app::DeferredWork::shared(), &app::DeferredWork::deferredDidFinish);
            ASSERT_TRUE(done.wait(10000));
        }
        QCoreApplication::processEvents();
    }
};

void read(Reads& reads, const QString& question) { reads.read(reads.ask(question)); }

// A whole that tells, as it is freed, whether the window's thread frees it.
class TellingWhole {
public:
    using Told = std::function<void(const QString& question, bool onWindow)>;
    TellingWhole(QString question, Told told) : question_(std::move(question)), told_(std::move(told)) {}
    // A copy would tell of the same question a second time when it was freed.
    TellingWhole(const TellingWhole&) = delete;
    TellingWhole& operator=(const TellingWhole&) = delete;
    // Runs on whichever thread drops the last hold, so told must be fit to be called from a
    // worker.
    ~TellingWhole() { told_(question_, QThread::currentThread() == QCoreApplication::instance()->thread()); }

private:
    QString question_;
    Told told_;
};

} // namespace

TEST_F(WholeReadsTest, OnlyTheNewestQuestionIsReadAndAnAnswerSupersededIsNeverHeld)
{
    const QString first = QStringLiteral("A"), second = QStringLiteral("B"), third = QStringLiteral("C");
    struct Case {
        const char* what;
        std::function<void(Reads&)> steps;
        QStringList launched;
        QStringList arrived;
        // The question the held whole answers at the end, if any.
        std::optional<QString> answered;
    };
    const Case cases[] = {
        {"one question", [&](Reads& reads) { readThrough(reads, first); },
            {first}, {first}, first},
        {"newer questions while one reads: only the last is read after it",
            [&](Reads& reads) {
                // A starts at once; B and then C only replace the wanted question. When A ends,
                // its answer is dropped and C starts, so B is never launched and the two permits
                // go to A and C.
                read(reads, first);
                read(reads, second);
                read(reads, third);
                letGo(2);
            },
            {first, third}, {third}, third},
        {"a commit while it reads, then asked again",
            [&](Reads& reads) {
                read(reads, first);
                // The read carries a commit count of 0 and the store now stands at 1, so the
                // answer is dropped although A is still the question wanted. Asking again stamps
                // the question with 1, and that answer is held.
                commit();
                letGo();
                settle();
                EXPECT_EQ(reads.answer(reads.ask(first)), nullptr) << "held though a commit came during its read";
                readThrough(reads, first);
            },
            {first, first}, {first}, first},
        {"a commit after it is held",
            [&](Reads& reads) {
                // The whole arrives and stays in place, but it was asked at count 0. After the
                // commit ask() stamps 1, the two no longer match, and answer() gives null.
                readThrough(reads, first);
                commit();
            },
            {first}, {first}, std::nullopt},
        {"the held question is wanted again while another reads",
            [&](Reads& reads) {
                readThrough(reads, first);
                read(reads, second);
                // When B ends it is no longer wanted, and the whole held already answers A. B's
                // answer is dropped, nothing new is launched, and A is not told a second time.
                reads.want(reads.ask(first));
                letGo();
            },
            {first, second + QStringLiteral(" on A!")}, {first}, first},
        {"a read that gives nothing",
            [&](Reads& reads) {
                // A null whole ends the read without holding anything or calling the arrival
                // callback.
                read(reads, QStringLiteral("fails"));
                letGo();
            },
            {QStringLiteral("fails")}, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        launched.clear();
        arrived.clear();
        // A new reader for each case starts with nothing held and its commit count at 0, though
        // the store still has the lists of earlier cases.
        const std::unique_ptr<Reads> reads = make();
        c.steps(*reads);
        settle();
        EXPECT_EQ(launched, c.launched) << launched.join(QStringLiteral(", ")).toStdString();
        EXPECT_EQ(arrived, c.arrived) << arrived.join(QStringLiteral(", ")).toStdString();
        for (const QString& question : {first, second, third}) {
            const std::shared_ptr<const QString> whole = reads->answer(reads->ask(question));
            // With answered empty no question equals it, so all three must give null.
            if (question == c.answered) {
                ASSERT_NE(whole, nullptr) << question.toStdString();
                EXPECT_EQ(*whole, question + QStringLiteral("!"));
            } else {
                EXPECT_EQ(whole, nullptr) << question.toStdString();
            }
        }
        EXPECT_EQ(app::DeferredWork::shared().pending(), 0);
    }
}

TEST_F(WholeReadsTest, AReadUnderWayIsDeferredWorkUntilItEndsOrTheReadsGo)
{
    std::unique_ptr<Reads> reads = make();
    read(*reads, QStringLiteral("A"));
    EXPECT_EQ(app::DeferredWork::shared().pending(), 1);
    read(*reads, QStringLiteral("B"));
    EXPECT_EQ(app::DeferredWork::shared().pending(), 1) << "one read at a time";
    // The reader goes while A still waits at the gate. Its destructor takes the read off the
    // count, and B, which was only wanted, goes with it.
    reads.reset();
    EXPECT_EQ(app::DeferredWork::shared().pending(), 0);
    letGo(2);
    workPool().waitForDone();
    // Gives A's end a chance to be delivered. Its watcher went with the reader, so nothing hears
    // it and arrived stays empty.
    QCoreApplication::processEvents();
    EXPECT_EQ(launched, QStringList{QStringLiteral("A")});
    EXPECT_TRUE(arrived.isEmpty());
}

// A whole let go, left unheld after a commit or a newer question or
// replaced by the next one held, may be the last hold on a long list's
// records: it is freed on a worker, never on the window's thread.
TEST_F(WholeReadsTest, AWholeLetGoIsFreedOffTheWindowsThread)
{
    using Telling = WholeReads<QString, TellingWhole>;
    const QString first = QStringLiteral("A"), second = QStringLiteral("B");
    // The lists are filled from workers as well as from the test's thread.
    QMutex lock;
    QStringList onWindow;
    QStringList apart;
    const TellingWhole::Told told = [&](const QString& question, bool window) {
        const QMutexLocker guard(&lock);
        (window ? onWindow : apart).append(question);
    };
    const auto make = [&] {
        return std::make_unique<Telling>(
            store,
            [&](const QString& question, std::shared_ptr<const TellingWhole>) {
                return [gate = &gate, question, told]() -> std::shared_ptr<const TellingWhole> {
                    gate->tryAcquire(1, 10000);
                    return std::make_shared<const TellingWhole>(question, told);
                };
            },
            [](const QString&) {});
    };
    struct Case {
        const char* what;
        std::function<void(Telling&)> steps;
        QStringList freedApart;
    };
    const Case cases[] = {
        {"a commit while it reads",
            [&](Telling& reads) {
                reads.read(reads.ask(first));
                commit();
                letGo();
            },
            {first}},
        {"a newer question while it reads",
            [&](Telling& reads) {
                reads.read(reads.ask(first));
                reads.read(reads.ask(second));
                letGo(2);
            },
            {first}},
        {"the held whole replaced after a commit",
            [&](Telling& reads) {
                reads.read(reads.ask(first));
                letGo();
                // The first whole must be held before the commit; otherwise it would be dropped as
                // outdated, as in the first case, and not replaced.
                settle();
                commit();
                reads.read(reads.ask(first));
                letGo();
            },
            {first}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Telling> reads = make();
        c.steps(*reads);
        // Each read's end told, and what was sent apart freed, while the
        // reads' watchers stand; only then do they go: none may hold a
        // whole.
        do {
            workPool().waitForDone();
            // Delivers only the watchers' results and leaves their deferred deletion in the queue.
            // The loop goes round again because the end of one read may start another, as with the
            // newer question.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::FutureCallOut);
        } while (app::DeferredWork::shared().pending() > 0);
        workPool().waitForDone();
        // The watchers are deleted on this thread, so a whole still kept in one would be freed
        // here and show up in onWindow.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        workPool().waitForDone();
        {
            const QMutexLocker guard(&lock);
            EXPECT_EQ(onWindow, QStringList{}) << onWindow.join(QStringLiteral(", ")).toStdString();
            EXPECT_EQ(apart, c.freedApart) << apart.join(QStringLiteral(", ")).toStdString();
        }
        // A whole still held is freed here with the reader, on this thread, which the case does
        // not judge; the lists are cleared for the next case. The reset must come before the lock
        // is taken, as told takes the same mutex and QMutex is not recursive by default.
        reads.reset();
        workPool().waitForDone();
        const QMutexLocker guard(&lock);
        onWindow.clear();
        apart.clear();
    }
}

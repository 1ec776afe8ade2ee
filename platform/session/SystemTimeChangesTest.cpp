/*
 * Runs the watcher on a fake clock, a zone file in a temporary folder and a zone id the test sets
 * itself. The day tests only move the clock, while the zone test waits for the real file watcher.
 */
#include "platform/session/SystemTimeChanges.h"

#include "platform/clock/Clock.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace tf {
namespace {

// Tests run with TZ=UTC.
class SystemTimeChangesTest : public ::testing::Test {
protected:
    SystemTimeChangesTest()
    {
        zoneFile = dir.filePath(QStringLiteral("localtime"));
        write("UTC");
    }

    void write(const QByteArray& bytes)
    {
        QFile file(zoneFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    ZoneSource zone()
    {
        // The function reads the fixture's member at each call, so assigning zoneID changes the
        // next answer.
        return {{zoneFile}, [this] { return zoneID; }};
    }

    QTemporaryDir dir;
    QString zoneFile;
    QByteArray zoneID = "UTC";
    // Thirty seconds before midnight: the 29 s and 1 s steps below end exactly on it.
    FakeClock clock{QDateTime::fromString(QStringLiteral("2024-06-05T23:59:30Z"), Qt::ISODate)};
};

TEST_F(SystemTimeChangesTest, TheDayChangesOnceAtEachLocalMidnight)
{
    SystemTimeChanges changes(clock, zone());
    QSignalSpy days(&changes, &TimeChanges::dayChanged);
    clock.advance(29s);
    EXPECT_EQ(days.count(), 0);
    clock.advance(1s);
    EXPECT_EQ(days.count(), 1);
    // One second short of the following midnight.
    clock.advance(23h + 59min + 59s);
    EXPECT_EQ(days.count(), 1);
    clock.advance(1s);
    EXPECT_EQ(days.count(), 2);
    QSignalSpy others(&changes, &TimeChanges::clockChanged);
    EXPECT_EQ(others.count(), 0);
}

TEST_F(SystemTimeChangesTest, AZoneChangeIsTheZoneIdChangingNotTheFileBeingTouched)
{
    SystemTimeChanges changes(clock, zone());
    QSignalSpy zones(&changes, &TimeChanges::zoneChanged);
    write("UTC again");
    // The new id is in place before the write that announces it, because the watcher reads the id
    // when the file change arrives.
    zoneID = "Europe/Berlin";
    write("Europe/Berlin");
    ASSERT_TRUE(zones.wait(5000));
    EXPECT_EQ(zones.count(), 1);

    // Replaced rather than written, as zone tools do.
    ASSERT_TRUE(QFile::remove(zoneFile));
    zoneID = "Asia/Tokyo";
    write("Asia/Tokyo");
    ASSERT_TRUE(zones.wait(5000));
    EXPECT_EQ(zones.count(), 2);
}

TEST_F(SystemTimeChangesTest, GoneBeforeMidnightItSignalsNothingAndItsWaitEnds)
{
    auto changes = std::make_unique<SystemTimeChanges>(clock, zone());
    changes.reset();
    clock.advance(1min);
    // The wait was due after 30 s, within the minute; had it gone on, it would be asleep again and
    // counted here.
    EXPECT_EQ(clock.sleeperCount(), 0u);
}

} // namespace
} // namespace tf

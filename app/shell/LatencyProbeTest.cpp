/*
 * Runs a probe on a hand-set nanosecond counter and a log in a temporary folder, then compares the
 * file's exact text. The fixture's interval() does a start, moves the counter and does an end;
 * tests that need another order call the probe directly.
 */
#include "app/shell/LatencyProbe.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tf::testing {
namespace {

class Latency : public ::testing::Test {
protected:
    QTemporaryDir folder;
    // path is built from folder and probe takes path, so the three have to stay in this order.
    QString path = folder.filePath(QStringLiteral("latency.log"));
    qint64 nanoseconds = 0;
    app::LatencyProbe probe{path, [this] { return nanoseconds; }};

    QByteArray written() const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }
    void interval(qint64 length)
    {
        probe.start(QStringLiteral("redraw"));
        nanoseconds += length;
        probe.end(QStringLiteral("redraw"));
    }
};

TEST_F(Latency, WithoutAPathNothingIsWritten)
{
    app::LatencyProbe off(std::nullopt, [this] { return nanoseconds; });
    off.start(QStringLiteral("redraw"));
    nanoseconds += 5'000'000;
    off.end(QStringLiteral("redraw"));
    EXPECT_FALSE(QFile::exists(path));
}

// Whole milliseconds, the fraction dropped; the first line makes the file
// and later ones follow it.
TEST_F(Latency, EachIntervalAppendsOneLineOfWholeMilliseconds)
{
    // One nanosecond short of a millisecond still writes a line, with 0.
    interval(999'999);
    EXPECT_EQ(written(), QByteArray("redraw 0\n"));
    interval(1'500'000'000);
    interval(16'700'000);
    EXPECT_EQ(written(), QByteArray("redraw 0\nredraw 1500\nredraw 16\n"));
}

TEST_F(Latency, AnExistingLogIsAppendedToNeverReplaced)
{
    {
        // The enclosing block closes the file, so the seeded line is written out before the probe
        // appends to it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("redraw 7\n");
    }
    interval(3'000'000);
    EXPECT_EQ(written(), QByteArray("redraw 7\nredraw 3\n"));
}

// An end without its start, or a second end of one start, writes nothing;
// a second start replaces the first.
TEST_F(Latency, AnEndWithoutAStartWritesNothing)
{
    probe.end(QStringLiteral("redraw"));
    EXPECT_FALSE(QFile::exists(path));
    probe.start(QStringLiteral("redraw"));
    nanoseconds += 9'000'000;
    probe.start(QStringLiteral("redraw"));
    // Only these 2 milliseconds count; the 9 before the second start are lost with the first mark.
    nanoseconds += 2'000'000;
    probe.end(QStringLiteral("redraw"));
    probe.end(QStringLiteral("redraw"));
    EXPECT_EQ(written(), QByteArray("redraw 2\n"));
}

TEST_F(Latency, AnUnwritablePathIsIgnored)
{
    app::LatencyProbe nowhere(folder.filePath(QStringLiteral("missing/folder/latency.log")), [this] { return nanoseconds; });
    nowhere.start(QStringLiteral("redraw"));
    nowhere.end(QStringLiteral("redraw"));
    // Opening for append makes a missing file but not its missing folders.
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("missing"))));
}

} // namespace
} // namespace tf::testing

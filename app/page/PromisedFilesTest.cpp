/*
 * Checks that files promised by a drop reach the callback once, grouped by receiver, whatever
 * order they arrive in. The fixture hands fake receivers and a temporary folder to
 * PageDrop::receivePromisedFiles and records the names that come back. A test then delivers files
 * by hand and drains the event loop before it looks at the record. The last test drives
 * PromisedFiles directly, without receivers or a folder.
 */
#include "app/page/PageDrop.h"

#include "app/page/PromiseReceiver.h"
#include "app/page/PromisedFiles.h"
#include "testing/app/AppModelFixture.h"
#include "testing/app/FakePromiseReceiver.h"

#include <QDir>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <optional>

namespace tf::testing {
namespace {

class PromisedFilesReceiving : public ::testing::Test {
protected:
    QTemporaryDir into;
    // Unset until the callback runs, which tells "not answered yet" from "answered with no files".
    std::optional<std::vector<QString>> received;

    void receive(const std::vector<std::shared_ptr<FakePromiseReceiver>>& receivers)
    {
        // A vector of derived pointers does not convert to a vector of base pointers, so the
        // elements are copied; both vectors share ownership of the receivers.
        std::vector<std::shared_ptr<app::PromiseReceiver>> promises(receivers.begin(), receivers.end());
        app::PageDrop::receivePromisedFiles(promises, into.path(), [this](const std::vector<QUrl>& files) {
            received.emplace();
            for (const QUrl& file : files)
                received->push_back(file.fileName());
        });
    }
};

TEST_F(PromisedFilesReceiving, FilesComeInReceiverOrderWhateverOrderTheyArriveIn)
{
    const auto first = std::make_shared<FakePromiseReceiver>(QStringList{"public.png", "public.png"});
    const auto second = std::make_shared<FakePromiseReceiver>(QStringList{"public.pdf"});
    receive({first, second});
    // Each receiver writes to a folder of its own directly under the drop's, so equal file names
    // from two receivers do not meet.
    EXPECT_NE(first->folder(), second->folder());
    for (const auto& receiver : {first, second}) {
        EXPECT_EQ(receiver->asked, 1);
        EXPECT_EQ(QFileInfo(receiver->folder()).dir().absolutePath(), QDir(into.path()).absolutePath());
        EXPECT_TRUE(QFileInfo(receiver->folder()).isDir());
    }
    second->deliver("plan.pdf");
    first->deliver("b.png");
    drainEvents();
    EXPECT_FALSE(received) << "one of the first receiver's files is still awaited";
    first->deliver("a.png");
    drainEvents();
    // plan.pdf arrived first but belongs to the second receiver; within the first, b.png stays
    // ahead of a.png by arrival.
    EXPECT_EQ(received, (std::vector<QString>{"b.png", "a.png", "plan.pdf"}));
}

TEST_F(PromisedFilesReceiving, AReceiverWithoutTypesStillWaitsForOneFile)
{
    const auto bare = std::make_shared<FakePromiseReceiver>(QStringList{});
    receive({bare});
    drainEvents();
    // Counted as zero files, the group would have been empty and the callback would have run
    // already.
    EXPECT_FALSE(received);
    bare->deliver("note.txt");
    drainEvents();
    EXPECT_EQ(received, std::vector<QString>{"note.txt"});
}

TEST_F(PromisedFilesReceiving, FailedFilesAreMissingAndExtraReportsAreIgnored)
{
    const auto one = std::make_shared<FakePromiseReceiver>(QStringList{"public.png", "public.png"});
    const auto two = std::make_shared<FakePromiseReceiver>(QStringList{"public.png"});
    receive({one, two});
    // The first receiver starts with two files left: the failure takes it to one, kept.png to
    // zero, and extra.png finds nothing left to count down.
    one->deliver("lost.png", true);
    one->deliver("kept.png");
    one->deliver("extra.png");
    drainEvents();
    EXPECT_FALSE(received) << "a report past its receiver's count leaves the second one awaited";
    two->deliver("also-lost.png", true);
    drainEvents();
    EXPECT_EQ(received, std::vector<QString>{"kept.png"});
}

TEST(PromisedFiles, AnEmptyGroupHandsOverAtOnceAndOnlyOnce)
{
    app::PromisedFiles files;
    int done = 0;
    files.whenEmpty([&] { ++done; });
    EXPECT_EQ(done, 1);
    files.expect(0, 1);
    files.report(0, QUrl::fromLocalFile("/tmp/a"), false);
    files.report(0, QUrl::fromLocalFile("/tmp/b"), false);
    // Index 7 was never expected, so this report has no count to lower and its file is not kept.
    files.report(7, QUrl::fromLocalFile("/tmp/c"), false);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(files.take(), std::vector<QUrl>{QUrl::fromLocalFile("/tmp/a")});
}

} // namespace
} // namespace tf::testing

/*
 * Runs the same expectations against the memory and the clipboard pasteboard, then checks where
 * the two must differ. Factories build each board inside the loop, and the kind's name is added to
 * failures to tell which one broke. The tests write to the application's real clipboard and read
 * counts straight after a change, without running the event loop in between.
 */
#include "kit/desktop/AppPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace tf::kit;

namespace {

const QString tasksType = QStringLiteral("com.corvane.tallyforge.tasks");

std::unique_ptr<QMimeData> tasksAndText()
{
    auto contents = std::make_unique<QMimeData>();
    contents->setData(tasksType, R"(["a","b"])");
    contents->setText("Milk\nEggs");
    return contents;
}

} // namespace

TEST(AppPasteboard, BothPasteboardsCarryTextAndOurOwnTypes)
{
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<AppPasteboard>()>>> kinds = {
        {"memory", [] { return std::make_unique<MemoryPasteboard>(); }},
        {"clipboard", [] { return std::make_unique<ClipboardPasteboard>(); }},
    };
    for (const auto& [name, make] : kinds) {
        auto board = make();
        // The clipboard may still hold what an earlier test put there, so both kinds start from
        // empty.
        board->clear();
        EXPECT_FALSE(board->text().has_value()) << name;
        // Read after clear(), which itself may raise the count; only the difference from here on
        // matters.
        const int before = board->changeCount();

        board->write(tasksAndText());
        EXPECT_EQ(board->changeCount(), before + 1) << name;
        EXPECT_TRUE(board->has(tasksType)) << name;
        EXPECT_EQ(board->data(tasksType).toStdString(), R"(["a","b"])") << name;
        // value_or turns missing text into an empty string, so a failure shows as a mismatch
        // instead of an exception.
        EXPECT_EQ(board->text().value_or("").toStdString(), "Milk\nEggs") << name;

        board->setText("https://example.com");
        // Setting text replaces the whole contents, so the tasks written before must be gone.
        EXPECT_FALSE(board->has(tasksType)) << name;
        EXPECT_EQ(board->text().value_or("").toStdString(), "https://example.com") << name;
        // One step for write and one for setText, which must not count its inner write separately.
        EXPECT_EQ(board->changeCount(), before + 2) << name;
    }
}

TEST(AppPasteboard, TheMemoryPasteboardLeavesTheDesktopClipboardAlone)
{
    QGuiApplication::clipboard()->setText("the user's own text");
    MemoryPasteboard memory;
    // If this reached the clipboard, the text set above would be overwritten.
    memory.setText("a token");
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "the user's own text");
}

TEST(AppPasteboard, TheClipboardCountsChangesMadeElsewhere)
{
    ClipboardPasteboard board;
    const int before = board.changeCount();
    // Goes around the board, straight to QClipboard, to stand for another program. The board can
    // learn of it only through the change signal.
    QGuiApplication::clipboard()->setText("copied in another program");
    EXPECT_EQ(board.changeCount(), before + 1);
    EXPECT_EQ(board.text().value_or("").toStdString(), "copied in another program");
}

// Pictures are read from the contents themselves: a QImage has no bytes
// under its format.
TEST(AppPasteboard, BothPasteboardsHandOverTheirContentsWithPictures)
{
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<AppPasteboard>()>>> kinds = {
        {"memory", [] { return std::make_unique<MemoryPasteboard>(); }},
        {"clipboard", [] { return std::make_unique<ClipboardPasteboard>(); }},
    };
    // Width and height differ, so a swapped size would be noticed.
    QImage picture(3, 2, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    for (const auto& [name, make] : kinds) {
        auto board = make();
        auto contents = std::make_unique<QMimeData>();
        contents->setImageData(picture);
        contents->setText("a caption");
        board->write(std::move(contents));
        // The lines below dereference the pointer, so a null has to end the test here.
        ASSERT_NE(board->contents(), nullptr) << name;
        EXPECT_TRUE(board->contents()->hasImage()) << name;
        EXPECT_EQ(qvariant_cast<QImage>(board->contents()->imageData()).size(), QSize(3, 2)) << name;
        EXPECT_EQ(board->contents()->text().toStdString(), "a caption") << name;
    }
    // A pasteboard that was never written to reports null, not an empty QMimeData.
    MemoryPasteboard empty;
    EXPECT_EQ(empty.contents(), nullptr);
}

#pragma once

#include "kit/text/TextRange.h"

#include <QObject>
#include <QTextCursor>
#include <QTimer>

#include <optional>

class QTextDocument;

namespace tf::kit {

// Lays a long insertion out in slices. The lines past its first screenful
// are hidden from the document's layout while they go in, and shown again
// a slice per turn of the event loop, each slice a few milliseconds: the
// insertion is drawn at once, and a key pressed meanwhile waits for one
// slice at most. Hidden lines take no room, so everything the layout tells
// (the text's height, a line's place) is what a whole layout gives for the
// lines shown so far; the height grows with each slice. What is written
// among the hidden lines (typed at a caret there, say) waits hidden with
// them for its slice: showing it sooner would lay out every line above it.
//
// Qt's own lazy layout does not serve: its steps double until one takes
// several frames, and a change of the text before it ends walks past
// the lines it has not reached and takes the layout for done without them.
class DeferredLayout : public QObject {
    Q_OBJECT

public:
    explicit DeferredLayout(QTextDocument& document);

    // Inside the edit that put blocks `first` to `last` (block numbers) in,
    // before it ends: hides them but the first `shown`, for later turns.
    // Nothing when they are fewer than twice that.
    void defer(int first, int last, int shown);
    // Whether a run of `lines` lines, `shown` of them laid out at once, is
    // long enough for the rest to wait.
    static bool defers(int lines, int shown) { return lines >= 2 * shown; }
    bool isPending() const { return pending_; }
    // The lines still hidden: those that start in it, its end included.
    std::optional<TextRange> hidden() const;

    // How many lines a slice starts with; each slice then aims at
    // `sliceTime` milliseconds from the time the one before took.
    static constexpr int firstSlice = 128;
    static constexpr double sliceTime = 4;

signals:
    // Right before the lines of `range` are shown: what their owner still
    // writes on them (how they look) is written while they are hidden, and
    // the layout takes them in once.
    void aboutToShow(kit::TextRange range);
    // After each slice, the last one too: the text has grown.
    void progressed();

private:
    void contentsChange(int position, int removed, int added);
    void showSlice();
    // Shows the blocks from the hidden run's start, up to `count` of them,
    // and lays them out; whether any stay hidden.
    bool show(int count);

    QTextDocument& document_;
    // The hidden run, from the start of its first block to the end of its
    // last: cursors, so that edits before it move it.
    QTextCursor from_;
    QTextCursor to_;
    bool pending_ = false;
    bool deferring_ = false;
    int sliceBlocks_ = firstSlice;
    QTimer slices_;
};

} // namespace tf::kit

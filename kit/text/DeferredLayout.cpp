#include "kit/text/DeferredLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <utility>

namespace tf::kit {

DeferredLayout::DeferredLayout(QTextDocument& document) : QObject(&document), document_(document),
    from_(&document), to_(&document)
{
    slices_.setInterval(0);
    connect(&slices_, &QTimer::timeout, this, &DeferredLayout::showSlice);
    connect(&document_, &QTextDocument::contentsChange, this, &DeferredLayout::contentsChange);
}

void DeferredLayout::defer(int first, int last, int shown)
{
    if (pending_ || !defers(last - first + 1, shown))
        return;
    const QTextBlock start = document_.findBlockByNumber(first + shown);
    const QTextBlock end = document_.findBlockByNumber(last);
    for (QTextBlock block = start; block.isValid(); block = block.next()) {
        block.setVisible(false);
        if (block == end)
            break;
    }
    from_.setPosition(start.position());
    to_.setPosition(end.position() + end.length() - 1);
    pending_ = true;
    deferring_ = true;
    sliceBlocks_ = firstSlice;
    slices_.start();
}

// The edit that deferred the lines comes first. After it, the lines an
// edit makes in a hidden line (a return typed at a caret there) are hidden
// as well, before the layout hears of them: shown, they would be drawn
// right below the lines shown, out of their place.
void DeferredLayout::contentsChange(int position, int, int added)
{
    if (std::exchange(deferring_, false) || !pending_)
        return;
    QTextBlock block = document_.findBlock(position);
    if (block.isVisible())
        return;
    from_.setPosition(std::min(from_.position(), block.position()));
    for (; block.isValid() && block.position() <= position + added; block = block.next()) {
        block.setVisible(false);
        to_.setPosition(std::max(to_.position(), block.position() + block.length() - 1));
    }
}

std::optional<TextRange> DeferredLayout::hidden() const
{
    if (!pending_)
        return std::nullopt;
    return TextRange{from_.position(), to_.position() - from_.position()};
}

void DeferredLayout::showSlice()
{
    QElapsedTimer timer;
    timer.start();
    const bool more = show(sliceBlocks_);
    const double took = std::max(0.05, double(timer.nsecsElapsed()) / 1e6);
    if (more)
        sliceBlocks_ = std::clamp(int(sliceBlocks_ * sliceTime / took), 16, 16384);
    emit progressed();
}

bool DeferredLayout::show(int count)
{
    // A layout Qt left lazy (a new width) ends first: a change before it
    // ends would leave out the lines it had not reached.
    document_.documentLayout()->documentSize();
    const QTextBlock first = document_.findBlock(from_.position());
    QTextBlock block = first;
    const int start = block.position();
    int stop = start;
    for (int shown = 0; block.isValid() && block.position() <= to_.position() && shown < count; ++shown) {
        stop = block.position() + block.length();
        block = block.next();
    }
    // The lines without the separator after the last.
    if (stop > start)
        emit aboutToShow({start, stop - 1 - start});
    for (QTextBlock shown = first; shown.isValid() && shown != block; shown = shown.next())
        shown.setVisible(true);
    const bool more = block.isValid() && block.position() <= to_.position();
    if (more) {
        from_.setPosition(block.position());
    } else {
        pending_ = false;
        slices_.stop();
    }
    if (stop > start)
        document_.markContentsDirty(start, stop - start);
    return more;
}

} // namespace tf::kit

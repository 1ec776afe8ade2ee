/*
 * Keeps at most one run open; a different format, a gap between blocks or a block already in its
 * format closes it through finish().
 */
#include "kit/text/BlockFormatRuns.h"

#include <QTextCursor>

namespace tf::kit {

void BlockFormatRuns::take(const QTextBlock& block, const QTextBlockFormat& format)
{
    if (format == block.blockFormat()) {
        finish();
        return;
    }
    if (last_.isValid() && last_.next() == block && format == format_) {
        last_ = block;
        return;
    }
    finish();
    first_ = block;
    last_ = block;
    format_ = format;
}

void BlockFormatRuns::finish()
{
    if (!first_.isValid())
        return;
    QTextCursor run(first_);
    // Reaching the last block's start is enough: setBlockFormat covers each block the selection
    // touches.
    run.setPosition(last_.position(), QTextCursor::KeepAnchor);
    run.setBlockFormat(format_);
    first_ = QTextBlock();
    last_ = QTextBlock();
}

} // namespace tf::kit

#pragma once

#include <QTextBlock>
#include <QTextFormat>

namespace tf::kit {

// Writes the formats blocks take, in order, a run at a time: blocks in a
// row that take one format get it from one cursor, and a block that keeps
// its own ends the run. The lines of a long text are thousands alike, and
// each write of a block format costs a look-up of the format.
class BlockFormatRuns {
public:
    BlockFormatRuns() = default;
    BlockFormatRuns(const BlockFormatRuns&) = delete;
    BlockFormatRuns& operator=(const BlockFormatRuns&) = delete;

    // `block` comes after every block taken before it.
    void take(const QTextBlock& block, const QTextBlockFormat& format);
    // Writes the run still open: before the blocks taken are read again.
    void finish();

private:
    QTextBlock first_;
    QTextBlock last_;
    QTextBlockFormat format_;
};

} // namespace tf::kit

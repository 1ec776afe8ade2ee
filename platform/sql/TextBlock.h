#pragma once

#include <QString>

#include <optional>

namespace tf::sql {

// The short ASCII texts of one row in one allocation: each string points
// into the shared block, so a record's texts cost one allocation and one
// free rather than one each, and freeing many records touches far fewer
// cold headers. A block lives as long as any of its strings; a string left
// alone in it may grow in place, over texts that are gone.
class TextBlock {
public:
    // A fresh block for up to `units` code units, terminators included; the
    // strings of the previous block keep it alive on their own.
    void reset(qsizetype units);
    // The text as a string in the block; none when it is not ASCII or does
    // not fit.
    std::optional<QString> take(const char* utf8, qsizetype size);

private:
    QString::DataPointer block_;
    qsizetype used_ = 0;
};

} // namespace tf::sql

#pragma once

#include "core/pages/PageBlock.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace tf {

// The blocks of a page as a chain of links, for placing many blocks one
// after another: putting a block after another costs the same on a page of
// any length, where a vector shifts everything behind it and finds a block
// by a scan. A name finds the first block in page order whose id is
// canonically equal to it, as on the vector; only ids that occur more than
// once cost a walk.
class PageBlockChain {
public:
    explicit PageBlockChain(std::vector<PageBlock> blocks);

    bool contains(const QString& id) const;
    // Inserted after the first block named `after`, at the start when there
    // is none, at the end when no block has that name; nothing when a block
    // of that id is there already.
    void insert(const std::optional<QString>& after, PageBlock block);
    // Moved as an edit moves it: taken out, then placed as `insert` places.
    void move(const QString& id, const std::optional<QString>& after);
    // The page position of the first block named by each id (none when absent).
    std::vector<std::optional<qsizetype>> positions(const std::vector<QString>& ids) const;
    std::vector<PageBlock> blocks() &&;

private:
    static constexpr qsizetype none = -1;

    std::optional<qsizetype> first(const QString& key) const;
    void unlink(qsizetype slot);
    void linkAfter(qsizetype slot, std::optional<qsizetype> after);
    void linkLast(qsizetype slot);
    void place(qsizetype slot, const std::optional<QString>& after);

    std::vector<PageBlock> slots_;
    std::vector<qsizetype> next_;
    std::vector<qsizetype> previous_;
    qsizetype head_ = none;
    qsizetype tail_ = none;
    // The slots of each composed id, in no particular order.
    QHash<QString, std::vector<qsizetype>> byKey_;
};

} // namespace tf

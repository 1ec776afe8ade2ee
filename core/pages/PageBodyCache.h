#pragma once

#include "core/pages/PageBlock.h"

#include <QByteArray>

#include <memory>
#include <vector>

namespace tf {

// The blocks of the page bodies read or written last, by their bytes. Who
// writes a body has just read its blocks, and a page's editor reads the
// body again on every change: kept here, it is opened once. A body's blocks
// depend on its bytes alone, so an entry never goes stale. Any thread.
class PageBodyCache {
public:
    using Blocks = std::shared_ptr<const std::vector<PageBlock>>;

    // How many bodies are kept, the latest first.
    static constexpr int capacity = 4;

    static void remember(const QByteArray& body, std::vector<PageBlock> blocks);
    // Null when the body is none of those kept.
    static Blocks find(const QByteArray& body);
    // The kept blocks, else the body opened (as PageBase::blocksOf) and kept.
    static Blocks blocksOf(const QByteArray& body);
};

} // namespace tf

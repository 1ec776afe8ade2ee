#pragma once

#include "platform/error/TfError.h"

#include <QString>

#include <cstdint>

namespace tf {

// Why words could not be replaced on a page. `reason()` is the short code an
// agent's tool reports; `message()` is the sentence for the agent.
class PageReplaceError : public TfError {
public:
    enum class Case { matches, spansBlocks, empty };

    // The text to find did not match exactly once.
    static PageReplaceError matches(const QString& old, std::int64_t count);
    // The one match runs past the end of its block.
    static PageReplaceError spansBlocks(const QString& old);
    static PageReplaceError empty();

    Case kind() const { return kind_; }
    const QString& old() const { return old_; }
    std::int64_t count() const { return count_; }
    // "not_found", "several", "spans_blocks" or "empty".
    QString reason() const;

    friend bool operator==(const PageReplaceError& a, const PageReplaceError& b)
    {
        return a.kind_ == b.kind_ && a.old_ == b.old_ && a.count_ == b.count_;
    }

private:
    PageReplaceError(Case kind, QString old, std::int64_t count, QString sentence);

    Case kind_;
    QString old_;
    std::int64_t count_;
};

} // namespace tf

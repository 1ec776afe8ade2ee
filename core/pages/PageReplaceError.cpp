/*
 * Builds the errors for a failed replacement, each pairing a sentence for the agent with the kind,
 * words and count that reason() and comparison work from.
 */
#include "core/pages/PageReplaceError.h"

namespace tf {

// The sentences go back to an agent word for word; they are not translated.
PageReplaceError PageReplaceError::matches(const QString& old, std::int64_t count)
{
    const QString quoted = QLatin1Char('"') + old + QLatin1Char('"');
    // Zero gets its own sentence and any other count the second one, so 3 reads as "is on the page
    // 3 times".
    const QString sentence = count == 0
        ? quoted + QStringLiteral(" isn't on the page (it matched 0 times). Give the words exactly as written, "
                                  "without Markdown before a line (# , - , > ).")
        : quoted + QStringLiteral(" is on the page ") + QString::number(count)
            + QStringLiteral(" times; give more of the words around it so it matches once.");
    return PageReplaceError(Case::matches, old, count, sentence);
}

PageReplaceError PageReplaceError::spansBlocks(const QString& old)
{
    // The count is 0 here too, so the kind has to be looked at before the count, as reason() does.
    return PageReplaceError(Case::spansBlocks, old, 0,
        QLatin1Char('"') + old
            + QStringLiteral("\" runs from one block of the page into the next (a heading and the line after it, "
                             "say). Replace in each block on its own."));
}

PageReplaceError PageReplaceError::empty()
{
    return PageReplaceError(Case::empty, {}, 0, QStringLiteral("Nothing to replace: the text to find is empty."));
}

QString PageReplaceError::reason() const
{
    switch (kind_) {
    case Case::matches: return count_ == 0 ? QStringLiteral("not_found") : QStringLiteral("several");
    case Case::spansBlocks: return QStringLiteral("spans_blocks");
    case Case::empty: return QStringLiteral("empty");
    }
    return {};
}

// The sentence goes to the base class alone; equality of two errors does not look at it.
PageReplaceError::PageReplaceError(Case kind, QString old, std::int64_t count, QString sentence)
    : TfError(std::move(sentence)), kind_(kind), old_(std::move(old)), count_(count)
{
}

} // namespace tf

/*
 * Applies edits to a plain vector of blocks. applying() copies the page and passes each edit in
 * turn to applyEdit(), which visits the edit's operation with Apply, so each edit sees what the
 * ones before it left. Blocks are looked up by id anew for each edit, because inserting, removing
 * and moving shift the indexes.
 */
#include "core/pages/PageText.h"

#include "core/model/values/Text.h"
#include "core/pages/PageBlockLookup.h"

#include <algorithm>

namespace tf::PageText {

namespace {

using PageBlockLookup::indexOf;

// The pointer goes into the vector, so it holds only until a block is inserted or removed.
PageBlock* firstBlock(std::vector<PageBlock>& blocks, const QString& id)
{
    const std::optional<qsizetype> i = indexOf(blocks, id);
    return i ? &blocks[*i] : nullptr;
}

PageBlock* firstTextBlock(std::vector<PageBlock>& blocks, const QString& id)
{
    PageBlock* block = firstBlock(blocks, id);
    return block && block->isText() ? block : nullptr;
}

void setText(PageBlock& block, const QString& text)
{
    // Copied before block.text is overwritten, since carrying the marks over needs both the old
    // and the new text. A block without a text counts as empty.
    const QString old = block.text.value_or(QString());
    block.marks = PageMark::normalized(PageMark::carried(block.allMarks(), old, text));
    block.text = text;
}

// What is left of `mark` outside start..end, in its place.
void cutOut(const PageMark& mark, std::int64_t start, std::int64_t end, std::vector<PageMark>& out)
{
    // Both tests can hold: cutting 2..4 out of 0..6 leaves 0..2 and 4..6. When neither holds, the
    // mark lay wholly inside the range and is gone.
    if (mark.start < start) {
        out.emplace_back(mark.name, mark.start, start);
    }
    if (mark.end > end) {
        out.emplace_back(mark.name, end, mark.end);
    }
}

void markRange(PageBlock& block, const PageEdit::Mark& edit)
{
    const auto length = static_cast<std::int64_t>(Text::scalarCount(block.text.value_or(QString())));
    // A range of -4..2 on five scalars becomes 0..2, and 6..9 becomes 5..5, which is empty and
    // leads to normalising alone.
    const std::int64_t start = std::max<std::int64_t>(0, std::min(edit.start, length));
    const std::int64_t end = std::min(edit.end, length);
    std::vector<PageMark> marks = block.allMarks();
    if (start < end && edit.on) {
        marks.emplace_back(edit.name, start, end);
    } else if (start < end) {
        std::vector<PageMark> kept;
        for (const PageMark& mark : marks) {
            // Strict on both ends: a mark that only touches the range, such as 0..2 beside 2..4,
            // stays whole.
            if (mark.name == edit.name && mark.start < end && mark.end > start) {
                cutOut(mark, start, end, kept);
            } else {
                kept.push_back(mark);
            }
        }
        marks = std::move(kept);
    }
    block.marks = PageMark::normalized(marks);
}

struct Apply {
    std::vector<PageBlock>& blocks;

    void operator()(const PageEdit::SetText& e) const
    {
        if (PageBlock* block = firstTextBlock(blocks, e.block)) {
            setText(*block, e.text);
        }
    }

    void operator()(const PageEdit::SetStyle& e) const
    {
        if (PageBlock* block = firstTextBlock(blocks, e.block)) {
            block->style = e.style;
        }
    }

    void operator()(const PageEdit::Mark& e) const
    {
        if (PageBlock* block = firstTextBlock(blocks, e.block)) {
            markRange(*block, e);
        }
    }

    void operator()(const PageEdit::Insert& e) const
    {
        if (indexOf(blocks, e.block.id)) {
            return;
        }
        blocks.insert(blocks.begin() + insertionIndex(e.after, blocks), e.block);
    }

    void operator()(const PageEdit::Append& e) const
    {
        for (const PageBlock& block : e.blocks) {
            // Looked up in the growing page, so an id repeated within the appended blocks is taken
            // once.
            if (!indexOf(blocks, block.id)) {
                blocks.push_back(block);
            }
        }
    }

    void operator()(const PageEdit::Split& e) const
    {
        const std::optional<qsizetype> i = indexOf(blocks, e.block);
        if (!i || !blocks[*i].isText()) {
            return;
        }
        setText(blocks[*i], e.before);
        blocks.insert(blocks.begin() + *i + 1, e.insert);
        // The second half is a new block without the first one's style or marks.
        blocks.insert(blocks.begin() + *i + 2, PageBlock(e.afterID, PageBlock::Kind::text, e.after));
    }

    void operator()(const PageEdit::Remove& e) const
    {
        const std::optional<qsizetype> i = indexOf(blocks, e.block);
        if (!i) {
            return;
        }
        blocks.erase(blocks.begin() + *i);
        // After the erase, *i is the gap itself: the block that followed now has this index, or it
        // equals the size when the last block went.
        joinTextRun(*i, blocks);
    }

    void operator()(const PageEdit::Move& e) const
    {
        // Without this test the block would be taken out first and, with no second block of that
        // id to be found, put back at the end.
        if (e.after && Text::canonicallyEqual(*e.after, e.block)) {
            return;
        }
        const std::optional<qsizetype> i = indexOf(blocks, e.block);
        if (!i) {
            return;
        }
        PageBlock block = std::move(blocks[*i]);
        blocks.erase(blocks.begin() + *i);
        // The place is worked out after the erase: moving a after c in a, b, c gives index 2 in b,
        // c, not 3.
        blocks.insert(blocks.begin() + insertionIndex(e.after, blocks), std::move(block));
    }

    void operator()(const PageEdit::SetRef& e) const
    {
        PageBlock* block = firstBlock(blocks, e.block);
        if (block && PageBlock::isChild(block->kind)) {
            block->ref = e.ref;
        }
    }
};

} // namespace

std::vector<PageBlock> applying(const std::vector<PageEdit>& edits, const std::vector<PageBlock>& blocks)
{
    std::vector<PageBlock> out = blocks;
    for (const PageEdit& edit : edits) {
        applyEdit(edit, out);
    }
    return out;
}

void applyEdit(const PageEdit& edit, std::vector<PageBlock>& blocks)
{
    std::visit(Apply{blocks}, edit.operation);
}

qsizetype insertionIndex(const std::optional<QString>& after, const std::vector<PageBlock>& blocks)
{
    if (!after || blocks.empty()) {
        return 0;
    }
    if (const std::optional<qsizetype> i = indexOf(blocks, *after)) {
        return *i + 1;
    }
    return static_cast<qsizetype>(blocks.size());
}

} // namespace tf::PageText

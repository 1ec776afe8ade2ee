/*
 * Compares page edits by value. Each operation has its own operator, which passes ids and texts to
 * PageCompare::sameText and leaves styles, marks' ranges and whole blocks to their own comparison.
 * The operator for PageEdit ties these together through the variant.
 */
#include "core/pages/PageEdit.h"

#include "core/pages/PageCompare.h"

namespace tf {

using PageCompare::sameText;

bool operator==(const PageEdit::SetText& a, const PageEdit::SetText& b)
{
    return sameText(a.block, b.block) && sameText(a.text, b.text);
}

bool operator==(const PageEdit::SetStyle& a, const PageEdit::SetStyle& b)
{
    return sameText(a.block, b.block) && a.style == b.style;
}

bool operator==(const PageEdit::Mark& a, const PageEdit::Mark& b)
{
    return sameText(a.block, b.block) && a.name == b.name && a.start == b.start && a.end == b.end && a.on == b.on;
}

bool operator==(const PageEdit::Insert& a, const PageEdit::Insert& b)
{
    // Both an absent anchor and a present one go to sameText; absent means the top of the page.
    return sameText(a.after, b.after) && a.block == b.block;
}

bool operator==(const PageEdit::Append& a, const PageEdit::Append& b)
{
    return a.blocks == b.blocks;
}

bool operator==(const PageEdit::Split& a, const PageEdit::Split& b)
{
    return sameText(a.block, b.block) && sameText(a.before, b.before) && a.insert == b.insert
        && sameText(a.after, b.after) && sameText(a.afterID, b.afterID);
}

bool operator==(const PageEdit::Remove& a, const PageEdit::Remove& b)
{
    return sameText(a.block, b.block);
}

bool operator==(const PageEdit::Move& a, const PageEdit::Move& b)
{
    return sameText(a.block, b.block) && sameText(a.after, b.after);
}

bool operator==(const PageEdit::SetRef& a, const PageEdit::SetRef& b)
{
    return sameText(a.block, b.block) && sameText(a.ref, b.ref);
}

bool operator==(const PageEdit& a, const PageEdit& b)
{
    // The variant compares the kind of operation first, so Remove of "a" never equals Move of "a".
    return a.operation == b.operation;
}

} // namespace tf

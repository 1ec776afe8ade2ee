/*
 * Turns typed Markdown into the edits and new rows that place it at the end of a page. The parsed
 * items go in order: the first may join the page's last text block through intoLastBlock, and the
 * rest are gathered into a single append edit. Ids come from the caller's function, in an order
 * that callers can rely on. typedNewlines stands apart and tells whether a text spells its line
 * breaks as a backslash and an n.
 */
#include "core/pages/PageText.h"

#include "core/model/values/Text.h"
#include "core/model/values/UUIDv7.h"
#include "core/pages/PageOffsets.h"

namespace tf::PageText {

namespace {

// Whether a typed paragraph continues the page's last paragraph: both plain,
// or both the same list style.
bool continues(std::optional<PageBlock::Style> last, std::optional<PageBlock::Style> typed)
{
    if (!last || !typed) {
        return !last && !typed;
    }
    // Two headings stay two blocks even with the same style; lists and quotes of one style grow
    // together.
    return *last == *typed && *last != PageBlock::Style::heading && *last != PageBlock::Style::subheading;
}

std::vector<PageEdit> markEdits(std::int64_t offset, const std::vector<PageMark>& marks, const QString& block)
{
    std::vector<PageEdit> edits;
    for (const PageMark& mark : marks) {
        edits.push_back(PageEdit::mark(block, mark.name, PageOffsets::add(mark.start, offset),
            PageOffsets::add(mark.end, offset), true));
    }
    return edits;
}

// Writes the first item into the page's last text block when it fits there;
// returns whether it was used.
bool intoLastBlock(const PageWritten& first, const PageBlock& last, std::vector<PageEdit>& edits)
{
    const auto* item = std::get_if<PageWritten::Text>(&first.item);
    if (!item) {
        return false;
    }
    // An absent text is treated like an empty one.
    const QString lastText = last.text.value_or(QString());
    std::vector<PageEdit> marks;
    if (!isBlank(lastText)) {
        if (!continues(last.style, item->style)) {
            return false;
        }
        edits.push_back(PageEdit::setText(last.id, lastText + QLatin1Char('\n') + item->text));
        // The added 1 is the joining line feed. After "Hello", a bold "W" at 0 to 1 lands at 6 to
        // 7.
        marks = markEdits(Text::scalarCount(lastText) + 1, item->marks, last.id);
    } else {
        edits.push_back(PageEdit::setText(last.id, item->text));
        // A blank block takes over the typed style, including none at all, so a blank bullet that
        // receives plain words stops being a bullet.
        if (last.style != item->style) {
            edits.push_back(PageEdit::setStyle(last.id, item->style));
        }
        marks = markEdits(0, item->marks, last.id);
    }
    // The marks go after the text edit because their ranges refer to the new text.
    edits.insert(edits.end(), marks.begin(), marks.end());
    return true;
}

PageBlock childBlock(const PageChild& child, const std::function<QString()>& newID)
{
    return PageBlock::child(child.kind(), child.id(), newID());
}

} // namespace

PageWriting writing(const QString& text, const std::vector<PageBlock>& atEndOf, const std::vector<PageChild>& unplaced,
    const std::function<QString()>& newID)
{
    const std::vector<PageWritten> items = written(text);
    PageWriting out;
    // With nothing to write, the unplaced children aren't placed either.
    if (items.empty()) {
        return out;
    }
    std::vector<PageBlock> appended;
    std::size_t first = 0;
    // When the page ends in a text block the unplaced children are left out, even if the first
    // item doesn't fit there and starts a block of its own.
    if (!atEndOf.empty() && atEndOf.back().isText()) {
        if (intoLastBlock(items.front(), atEndOf.back(), out.edits)) {
            first = 1;
        }
    } else {
        for (const PageChild& child : unplaced) {
            // The children go ahead of the typed items, so they also draw the first ids.
            appended.push_back(childBlock(child, newID));
        }
    }
    for (std::size_t k = first; k < items.size(); ++k) {
        const PageWritten::Item& item = items[k].item;
        if (const auto* t = std::get_if<PageWritten::Text>(&item)) {
            appended.push_back(PageBlock::textBlock(t->text, t->style, t->marks, newID()));
        } else if (const auto* s = std::get_if<PageWritten::Subtask>(&item)) {
            // The row's id is drawn in its own statement before the block's, which keeps the order
            // fixed: n1 for the row, n2 for the block that refers to it.
            const QString row = newID();
            out.rows.emplace_back(PageWriting::Subtask{row, s->title, s->completed});
            appended.push_back(PageBlock::child(PageBlock::Kind::subtask, row, newID()));
        } else if (const auto* l = std::get_if<PageWritten::Link>(&item)) {
            const QString row = newID();
            out.rows.emplace_back(PageWriting::Link{row, l->url});
            appended.push_back(PageBlock::child(PageBlock::Kind::link, row, newID()));
        } else {
            // Divider is the one alternative left in the variant; a new kind of item would end up
            // here too.
            appended.push_back(PageBlock::divider(newID()));
        }
    }
    // There is no append edit when the last block took everything.
    if (!appended.empty()) {
        out.edits.push_back(PageEdit::append(std::move(appended)));
    }
    return out;
}

PageWriting writingWithNewIDs(const QString& text, const std::vector<PageBlock>& atEndOf,
    const std::vector<PageChild>& unplaced, const std::function<QDateTime()>& now)
{
    // The clock is read once for each id. The lambda holds it by reference, which is enough
    // because writing calls it before returning.
    return writing(text, atEndOf, unplaced, [&now] { return UUIDv7::generate(now()); });
}

bool typedNewlines(const QString& text)
{
    // A single real line break settles the answer as false, whatever else the text holds.
    static const char16_t lineBreaks[] = {0x0A, 0x0B, 0x0C, 0x0D, 0x85, 0x2028, 0x2029};
    for (char16_t c : lineBreaks) {
        if (text.contains(QChar(c))) {
            return false;
        }
    }
    // Without the code spans: a backtick, no backticks, the next backtick.
    QString rest;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('`'), i);
        const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char('`'), open + 1);
        // A backtick without a partner opens no code span, so everything from i on is kept and
        // searched.
        if (close < 0) {
            rest += QStringView(text).mid(i);
            break;
        }
        rest += QStringView(text).mid(i, open - i);
        i = close + 1;
    }
    for (qsizetype at = rest.indexOf(QStringLiteral("\\n")); at >= 0; at = rest.indexOf(QStringLiteral("\\n"), at + 1)) {
        // With a combining accent after the n, the two form one character, so this isn't a typed
        // line break. The search then goes on one place further.
        if (Text::isCharacterBoundary(rest, at + 2)) {
            return true;
        }
    }
    return false;
}

} // namespace tf::PageText

/*
 * Turns a page's blocks and children into display rows, and derives the placeholder hint and the
 * plain text from such rows. draw() walks the blocks in order, looks up referenced children, then
 * appends the children that no block placed, and closes with an End row unless the page already
 * ends in a paragraph. showsHint() judges rows the caller has drawn, while plainText() draws its
 * own. Nothing is kept between calls.
 */
#include "core/pages/PageText.h"

#include "core/model/values/Text.h"

#include <QSet>
#include <algorithm>
#include <QStringList>

namespace tf::PageText {

namespace {

// Keys hold lower-cased ids; canonically equal keys are one key.
QString seenKey(const PageChild& child)
{
    return Text::composedForm(child.key());
}

QString prefixedLines(const QString& text, const QString& prefix)
{
    // Empty parts are kept so that a trailing line feed still gets a prefix: "said\n" with "> "
    // becomes "> said\n> ".
    QStringList lines = text.split(QLatin1Char('\n'), Qt::KeepEmptyParts);
    for (QString& line : lines) {
        line.prepend(prefix);
    }
    return lines.join(QLatin1Char('\n'));
}

// The count starts at 1 on each call, so two adjacent number blocks do not continue each other.
QString numberedLines(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'), Qt::KeepEmptyParts);
    for (qsizetype n = 0; n < lines.size(); ++n) {
        lines[n].prepend(QString::number(n + 1) + QStringLiteral(". "));
    }
    return lines.join(QLatin1Char('\n'));
}

// Headings put their prefix before the whole text, not before each line: "a\nb" as a subheading
// becomes "## a\nb".
QString styled(const QString& text, std::optional<PageBlock::Style> style)
{
    if (!style) {
        return text;
    }
    switch (*style) {
    case PageBlock::Style::heading: return QStringLiteral("# ") + text;
    case PageBlock::Style::subheading: return QStringLiteral("## ") + text;
    case PageBlock::Style::bullet: return prefixedLines(text, QStringLiteral("- "));
    case PageBlock::Style::number: return numberedLines(text);
    case PageBlock::Style::quote: return prefixedLines(text, QStringLiteral("> "));
    }
    return text;
}

// Both the last row and the last block are checked, because a trailing block may draw no row. With
// a paragraph followed by a note, the last row is text but the last block is not, so the End row
// is still added.
bool endsInParagraph(const std::vector<PageDrawn>& rows, const std::vector<PageBlock>& blocks)
{
    return !rows.empty() && std::holds_alternative<PageDrawn::Text>(rows.back().row) && !blocks.empty()
        && blocks.back().isText();
}

// Unstyled blank text, files, links and the End row leave the hint visible; a subtask, a divider
// or a styled blank block removes it.
bool hidesNoHint(const PageDrawn& row)
{
    if (std::holds_alternative<PageDrawn::End>(row.row)) {
        return true;
    }
    if (const auto* child = std::get_if<PageDrawn::Child>(&row.row)) {
        const PageBlock::Kind kind = child->child.kind();
        return kind == PageBlock::Kind::file || kind == PageBlock::Kind::link;
    }
    if (const auto* text = std::get_if<PageDrawn::Text>(&row.row)) {
        return text->block.isText() && !text->block.style && text->block.isBlank();
    }
    return false;
}

std::optional<QString> entry(const PageDrawn& row)
{
    if (const auto* text = std::get_if<PageDrawn::Text>(&row.row)) {
        // Tested before styling, otherwise an empty bullet would leave a bare "- " in the output.
        // Text that is not blank keeps its outer spaces.
        if (text->block.isBlank()) {
            return std::nullopt;
        }
        return styled(text->block.text.value_or(QString()), text->block.style);
    }
    if (std::holds_alternative<PageDrawn::Divider>(row.row)) {
        return QStringLiteral("---");
    }
    if (const auto* child = std::get_if<PageDrawn::Child>(&row.row)) {
        // A child without a block is not part of the written page, so it adds no line.
        if (!child->block) {
            return std::nullopt;
        }
        return child->child.plainText();
    }
    return std::nullopt;
}

} // namespace

bool isBlank(const QString& text)
{
    return Text::trimmed(text).isEmpty();
}

std::vector<PageDrawn> draw(const std::vector<PageBlock>& blocks, const PageChildren& children)
{
    std::vector<PageDrawn> rows;
    QSet<QString> seen;
    for (const PageBlock& block : blocks) {
        switch (block.kind) {
        case PageBlock::Kind::text:
            rows.emplace_back(PageDrawn::Text{block});
            break;
        case PageBlock::Kind::divider:
            rows.emplace_back(PageDrawn::Divider{block.id});
            break;
        case PageBlock::Kind::note:
            break;
        case PageBlock::Kind::subtask:
        case PageBlock::Kind::file:
        case PageBlock::Kind::link: {
            if (!block.ref) {
                break;
            }
            std::optional<PageChild> child = children.child(block.kind, *block.ref);
            if (!child) {
                break;
            }
            // The key comes from the child found, not from the block's reference, so "s1" and "S1"
            // count as one child and the first block wins. It must be taken before the child is
            // moved into its row.
            const QString key = seenKey(*child);
            if (seen.contains(key)) {
                break;
            }
            seen.insert(key);
            rows.emplace_back(PageDrawn::Child{std::move(*child), block.id});
            break;
        }
        }
    }
    // The blocks must be finished first, since `seen` decides which children are left over.
    for (PageChild& child : children.ordered()) {
        if (!seen.contains(seenKey(child))) {
            rows.emplace_back(PageDrawn::Child{std::move(child), std::nullopt});
        }
    }
    if (!endsInParagraph(rows, blocks)) {
        rows.emplace_back(PageDrawn::End{});
    }
    return rows;
}

bool showsHint(const std::vector<PageDrawn>& rows)
{
    // all_of is true for an empty list, so no rows also means the hint shows.
    return std::all_of(rows.begin(), rows.end(), hidesNoHint);
}

QString plainText(const std::vector<PageBlock>& blocks, const PageChildren& children)
{
    QStringList entries;
    for (const PageDrawn& row : draw(blocks, children)) {
        if (std::optional<QString> line = entry(row)) {
            entries.push_back(std::move(*line));
        }
    }
    return entries.join(QLatin1Char('\n'));
}

} // namespace tf::PageText

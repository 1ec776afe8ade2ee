/*
 * Finds checklist lines in plain text: read() splits the text and hands each line to readLine(),
 * which matches the marker and box at fixed offsets after the indent.
 */
#include "core/model/rules/Checklist.h"

#include "core/model/values/Text.h"

#include <algorithm>

namespace tf::Checklist {

namespace {

// Past the end counts as no match, which lets readLine() probe ahead in short or empty lines.
bool at(const QString& line, qsizetype i, char16_t c)
{
    return i < line.size() && line[i].unicode() == c;
}

} // namespace

std::optional<ChecklistItem> readLine(const QString& line)
{
    qsizetype i = 0;
    while (i < line.size() && Text::isWhitespaceOrLineBreak(line[i].unicode())) {
        ++i;
    }
    if (!(at(line, i, u'-') || at(line, i, u'*')) || !at(line, i + 1, u' ') || !at(line, i + 2, u'[')) {
        return std::nullopt;
    }
    const bool checked = at(line, i + 3, u'x') || at(line, i + 3, u'X');
    if (!(checked || at(line, i + 3, u' ')) || !at(line, i + 4, u']') || !at(line, i + 5, u' ')) {
        return std::nullopt;
    }
    // Bullet, space, three box characters and a space make six: "  - [X] bread" has i = 2, so its
    // text starts at 8.
    const qsizetype textStart = i + 6;
    // A mark that joins the space after the box would be cut from it.
    if (!Text::isCharacterBoundary(line, textStart)) {
        return std::nullopt;
    }
    return ChecklistItem(line.mid(textStart), checked);
}

std::vector<ChecklistItem> read(const QString& text)
{
    std::vector<ChecklistItem> items;
    // Blank lines come through the split as empty strings and readLine() drops them.
    for (const QString& line : text.split(QChar(u'\n'))) {
        if (auto item = readLine(line)) {
            items.push_back(std::move(*item));
        }
    }
    return items;
}

int64_t ticked(const std::vector<ChecklistItem>& items)
{
    return std::count_if(items.begin(), items.end(), [](const ChecklistItem& i) { return i.checked; });
}

} // namespace tf::Checklist

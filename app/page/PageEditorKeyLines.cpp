// The page as the key model reads it, kept between keys. Every key reads
// the whole page, and copying each line's text cost more than the key
// itself: a text line the storage's changes since the last read left alone
// is the line read then. Subtask, embed and trailing lines, and lines
// without their keys, are read each time: what they show depends on more
// than their characters.
#include "app/page/PageEditor.h"

#include "app/page/PageLineText.h"
#include "kit/actions/UndoManager.h"
#include "kit/text/TextStorage.h"

#include <algorithm>

namespace tf::app {

namespace {

// A text line with its keys and its own line feed: all it shows lies in
// its characters.
bool keepable(const PageEditor::Paragraph& line)
{
    return !line.attachment && line.info && line.info->kind == PageBlock::Kind::text
        && line.enclosing.length == line.range.length + 1;
}

// Where the line now at `line` was before `change`, when the change did not
// reach it: wholly before the change, or wholly after what it added.
std::optional<int> placeBefore(const PageEditor::Paragraph& line, const kit::TextStorage::Change& change)
{
    if (line.enclosing.end() <= change.start)
        return line.enclosing.location;
    if (line.enclosing.location >= change.start + change.added)
        return line.enclosing.location - change.added + change.removed;
    return std::nullopt;
}

} // namespace

PageKeys::Lines PageEditor::readKeyLines(const std::vector<Paragraph>& paragraphs, const QString& all)
{
    const std::vector<std::vector<PageMark>> marks = marksOfLines(paragraphs, all);
    PageKeys::Lines lines;
    lines.reserve(paragraphs.size());
    for (std::size_t i = 0; i < paragraphs.size(); ++i)
        lines.push_back(keyLine(paragraphs[i], all, marks[i], PageLineText::newID));
    return lines;
}

PageKeys::Lines PageEditor::keyLines(const std::vector<Paragraph>& paragraphs, const QString& all)
{
    const std::optional<quint64> revision = storage_->revision();
    const std::optional<kit::TextStorage::Change> change =
        keptKeyLines_ && revision ? storage_->changeSince(keptKeyLines_->revision) : std::nullopt;
    // The line kept at `location` with `length`, when there is one.
    const auto keptAt = [this](int location, int length) -> std::optional<std::size_t> {
        const std::vector<KeptKeyLine>& places = keptKeyLines_->places;
        const auto found = std::lower_bound(places.begin(), places.end(), location,
            [](const KeptKeyLine& place, int at) { return place.enclosing.location < at; });
        if (found == places.end() || found->enclosing.location != location || found->enclosing.length != length
            || !found->kept)
            return std::nullopt;
        return std::size_t(found - places.begin());
    };
    PageKeys::Lines lines;
    if (!change) {
        lines = readKeyLines(paragraphs, all);
    } else {
        lines.reserve(paragraphs.size());
        for (const Paragraph& line : paragraphs) {
            const std::optional<int> was = keepable(line) ? placeBefore(line, *change) : std::nullopt;
            if (const std::optional<std::size_t> kept = was ? keptAt(*was, line.enclosing.length) : std::nullopt) {
                // Moved: the kept lines are replaced by these below.
                lines.push_back(std::move(keptKeyLines_->lines[*kept]));
                continue;
            }
            const std::vector<std::vector<PageMark>> marks = marksOfLines({line}, all);
            lines.push_back(keyLine(line, all, marks.front(), PageLineText::newID));
        }
    }
    if (!revision) {
        keptKeyLines_.reset();
        return lines;
    }
    KeptKeyLines kept{*revision, {}, std::move(lines)};
    kept.places.reserve(paragraphs.size());
    for (const Paragraph& line : paragraphs)
        kept.places.push_back({line.enclosing, keepable(line)});
    keptKeyLines_ = std::move(kept);
    return keptKeyLines_->lines;
}

} // namespace tf::app

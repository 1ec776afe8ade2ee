/*
 * Finds, orders and filters the children of a to-do without changing the stored lists: each
 * operation works on copies and returns a new value. Lookups, hiding and adding drafts all reduce
 * ids to one shared form before comparing them. Ordering compares the ids as they are stored
 * instead, so case matters there.
 */
#include "core/pages/PageChildren.h"

#include "core/model/values/Text.h"

#include <algorithm>

namespace tf {

namespace {

// The form two ids share when they are equal after lower-casing.
QString lookupKey(const QString& id)
{
    // Lower-cases before composing, so that "S-ONE" meets "s-one" and an accent matches in either
    // spelling. Both sides of a comparison must pass through here.
    return Text::composedForm(Text::lowercased(id));
}

// `wanted` must already be a lookup key; only the record's id is converted here. With duplicates
// the earliest in the list wins.
template <class R>
std::optional<PageChild> firstWithID(const std::vector<R>& records, const QString& wanted)
{
    for (const R& record : records) {
        if (lookupKey(record.id) == wanted) {
            return PageChild(record);
        }
    }
    return std::nullopt;
}

// Stable, so records whose ids compare equal stay in the order in which they were stored.
template <class R>
void sortByID(std::vector<R>& records)
{
    std::stable_sort(records.begin(), records.end(),
        [](const R& a, const R& b) { return Text::compareCodePoints(a.id, b.id) < 0; });
}

QSet<QString> lookupKeys(const QSet<QString>& ids)
{
    QSet<QString> keys;
    for (const QString& id : ids) {
        keys.insert(lookupKey(id));
    }
    return keys;
}

// After every position made of letters and digits.
const QString placeholderPosition = QString(QChar(0x7F));

} // namespace

std::optional<PageChild> PageChildren::child(PageBlock::Kind kind, const QString& id) const
{
    const QString wanted = lookupKey(id);
    switch (kind) {
    case PageBlock::Kind::subtask: return firstWithID(subtasks, wanted);
    case PageBlock::Kind::file: return firstWithID(files, wanted);
    case PageBlock::Kind::link: return firstWithID(links, wanted);
    default: return std::nullopt;
    }
}

std::vector<PageChild> PageChildren::ordered() const
{
    std::vector<SubtaskRecord> sortedSubtasks = subtasks;
    std::stable_sort(sortedSubtasks.begin(), sortedSubtasks.end(), [](const SubtaskRecord& a, const SubtaskRecord& b) {
        // Any nonzero result decides; only equal positions fall through to the id, so two subtasks
        // at "a" with ids s1b and s1a come out as s1a, s1b.
        if (const int byPosition = Text::compareCodePoints(a.position, b.position)) {
            return byPosition < 0;
        }
        return Text::compareCodePoints(a.id, b.id) < 0;
    });
    std::vector<FileRecord> sortedFiles = files;
    sortByID(sortedFiles);
    std::vector<LinkRecord> sortedLinks = links;
    sortByID(sortedLinks);

    std::vector<PageChild> out;
    out.reserve(subtasks.size() + files.size() + links.size());
    // Each record becomes a PageChild through its converting constructor. The order of these three
    // inserts is what puts subtasks before files and files before links.
    out.insert(out.end(), sortedSubtasks.begin(), sortedSubtasks.end());
    out.insert(out.end(), sortedFiles.begin(), sortedFiles.end());
    out.insert(out.end(), sortedLinks.begin(), sortedLinks.end());
    return out;
}

PageChildren PageChildren::hiding(const QSet<QString>& fileIDs) const
{
    if (fileIDs.isEmpty()) {
        return *this;
    }
    // Converted once up front, so each file costs a single set lookup.
    const QSet<QString> hidden = lookupKeys(fileIDs);
    PageChildren out = *this;
    std::erase_if(out.files, [&](const FileRecord& file) { return hidden.contains(lookupKey(file.id)); });
    return out;
}

PageChildren PageChildren::adding(const QSet<QString>& drafts, const QString& taskID, const QString& listID) const
{
    QSet<QString> existing;
    for (const SubtaskRecord& subtask : subtasks) {
        existing.insert(lookupKey(subtask.id));
    }
    std::vector<QString> kept;
    for (const QString& id : drafts) {
        // A draft "OLD" is left out when a subtask "old" is stored, so a saved draft does not show
        // up twice.
        if (!existing.contains(lookupKey(id))) {
            kept.push_back(id);
        }
    }
    // Canonically equal spellings of one id keep a fixed order too.
    std::sort(kept.begin(), kept.end(), [](const QString& a, const QString& b) {
        if (const int plain = Text::comparePlain(a, b)) {
            return plain < 0;
        }
        return Text::compareCodePoints(a, b) < 0;
    });
    PageChildren out = *this;
    for (const QString& id : kept) {
        // Appended behind the stored subtasks with an empty title and not completed. They all
        // share one position, so `ordered` sorts them among themselves by id.
        out.subtasks.emplace_back(id, 0, taskID, listID, QString(), false, placeholderPosition, std::nullopt);
    }
    return out;
}

} // namespace tf

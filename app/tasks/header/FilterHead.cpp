/*
 * Turns the filter bar's choice into what the head of a long list reads: which rows it keeps, how
 * they are screened, and whether they can be fetched directly. `of` comes first and sets at most
 * one of tag, kind and files, with fileType only beside files; the const methods then branch on
 * those fields. No value from `of` means the choice cannot be settled from the files given, which
 * differs from a FilterHead with no field set, the one that keeps every to-do. The two few-kept
 * reads find candidates through FewKept or the known file ids, and hold them to the predicate of
 * sectionsKeep.
 */
#include "app/tasks/header/FilterHead.h"

#include "core/present/FileType.h"
#include "core/store/FewKept.h"
#include "core/store/KindHeads.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <vector>

namespace tf::app {

std::optional<FilterHead> FilterHead::of(const ItemFilter& chosen, const std::set<TaskRecord::Kind>& openKinds,
    const std::optional<OpenFiles>& openFiles)
{
    switch (chosen.kind()) {
    case ItemFilter::Case::all:
        return FilterHead{};
    case ItemFilter::Case::tag:
        // Taken as chosen, before any look at the files: kinds and file types cannot tell whether
        // an open to-do holds the tag.
        return FilterHead{.tag = chosen.text()};
    case ItemFilter::Case::files:
    case ItemFilter::Case::allTypes:
    case ItemFilter::Case::todos:
    case ItemFilter::Case::pages:
    case ItemFilter::Case::links:
        break;
    }
    // One open to-do of each kind, and one file of each type, stands for
    // all of them: the bar's choice of a type hangs on the types offered and
    // on there being two.
    std::vector<ItemFilter::Item> items;
    for (const TaskRecord::Kind kind : {TaskRecord::Kind::todo, TaskRecord::Kind::page, TaskRecord::Kind::link}) {
        if (openKinds.count(kind) > 0) {
            items.emplace_back(kind, QString(), std::nullopt, false);
        }
    }
    QHash<QString, QStringList> byType;
    if (openKinds.count(TaskRecord::Kind::file) > 0) {
        // Missing files matter only when a file item is open; without one the choice can be
        // settled from the kinds alone.
        if (!openFiles) {
            return std::nullopt;
        }
        // A file item holding no file has no type.
        for (const auto& [taskID, firstName] : openFiles->firstNames) {
            if (firstName) {
                // Appending keeps the ids of each type in the order of firstNames, which `files`
                // passes on.
                byType[FileType::ofName(*firstName)].append(taskID);
            }
        }
        for (auto type = byType.cbegin(); type != byType.cend(); ++type) {
            // Three files of one type and one of another add two items here, not four.
            items.emplace_back(TaskRecord::Kind::file, QString(), type.key(), false);
        }
    }
    const ItemFilter applied = ItemFilter::applied(chosen, items);
    // Files not read can only offer the choice or add a type, never take
    // either away: a choice their first ones bear stands.
    const bool filesWhole = !openFiles || openFiles->whole;
    // allTypes need not wait for more files, because allTypes and all both end in a head that
    // keeps every to-do.
    if (!filesWhole && applied != chosen && chosen.kind() != ItemFilter::Case::allTypes) {
        return std::nullopt;
    }
    switch (applied.kind()) {
    case ItemFilter::Case::todos:
        return FilterHead{.kind = TaskRecord::Kind::todo};
    case ItemFilter::Case::pages:
        return FilterHead{.kind = TaskRecord::Kind::page};
    case ItemFilter::Case::links:
        return FilterHead{.kind = TaskRecord::Kind::link};
    case ItemFilter::Case::files: {
        QStringList files = byType.value(applied.text());
        // With the files whole, 1000 of the type are still listed one by one and 1001 set
        // fileType; a partial read sets it whatever the count. This is worked out before `files`
        // is moved from.
        const bool many = !filesWhole || files.size() > filesUpTo;
        return FilterHead{
            .files = std::move(files), .fileType = many ? std::optional(applied.text()) : std::nullopt};
    }
    case ItemFilter::Case::all:
    case ItemFilter::Case::allTypes:
    case ItemFilter::Case::tag:
        break;
    }
    return FilterHead{};
}

HeadKeep FilterHead::keep() const
{
    // No tag gives an empty HeadKeep rather than one that returns true, so it has to be tested
    // before it is called, as fewKept does.
    if (!tag) {
        return {};
    }
    return [filter = ItemFilter::tag(*tag)](const TaskRecord& task) {
        return filter.matches(ItemFilter::Item(task.kind(), task.title, std::nullopt, task.completed));
    };
}

std::optional<RowScreen> FilterHead::screen() const
{
    if (!tag) {
        return std::nullopt;
    }
    return RowScreen::ofTag(*tag);
}

std::optional<RowScreen> FilterHead::sectionsScreen() const
{
    // Wider than the choice: files of other types pass this screen too, and sectionsKeep is what
    // narrows them to the type.
    if (files) {
        return KindHeads::screenOf(TaskRecord::Kind::file);
    }
    if (kind) {
        return KindHeads::screenOf(*kind);
    }
    return screen();
}

HeadKeepIn FilterHead::sectionsKeep() const
{
    // Must come before the test by ids: `files` is only part of the type when fileType is set, and
    // keeping by ids would drop the rest. The predicate holds the handle by reference, so it must
    // not outlive it.
    if (fileType) {
        return [type = *fileType](sql::Handle& h) {
            return HeadKeep([&h, type](const TaskRecord& task) { return ItemFilter::fileType(task, h) == type; });
        };
    }
    HeadKeep kept = keep();
    if (files) {
        // The ids are copied into a set, so each row costs one lookup and the predicate does not
        // depend on this FilterHead staying alive.
        kept = [ids = QSet<QString>(files->begin(), files->end())](const TaskRecord& task) {
            return ids.contains(task.id);
        };
    } else if (kind) {
        kept = [kind = *kind](const TaskRecord& task) { return task.kind() == kind; };
    }
    return [kept = std::move(kept)](sql::Handle&) { return kept; };
}

std::optional<std::vector<TaskRecord>> FilterHead::fewKept(const QString& listID, sql::Handle& h) const
{
    std::optional<std::vector<TaskRecord>> read;
    if (tag) {
        read = FewKept::withTag(listID, *tag, h);
    } else if (files && !fileType) {
        read = FewKept::ofIDs(listID, *files, h);
    } else if (kind) {
        read = FewKept::ofKind(listID, *kind, h);
    }
    if (read) {
        const HeadKeep kept = sectionsKeep()(h);
        if (kept) {
            std::erase_if(*read, [&](const TaskRecord& task) { return !kept(task); });
        }
    }
    return read;
}

std::optional<std::vector<TaskRecord>> FilterHead::fewKeptFirst(
    const QString& listID, const std::optional<ApartSort>& apart, std::int64_t rows, sql::Handle& h) const
{
    std::optional<QStringList> ids;
    if (tag) {
        ids = FewKept::idsWithTag(listID, *tag, h);
    } else if (files && !fileType) {
        ids = files;
    } else if (kind) {
        ids = FewKept::idsOfKind(listID, *kind, h);
    }
    if (!ids) {
        return std::nullopt;
    }
    // Some found through a tag's words hold only a longer tag.
    const HeadKeep kept = sectionsKeep()(h);
    if (!apart) {
        // The predicate goes into the read instead of being applied to its result: dropping 3 of
        // 50 rows after the cut would leave 47 where 50 were asked for.
        return FewKept::firstOfIDs(listID, *ids, rows, kept, h);
    }
    return apart->firstByID(listID, *ids, rows, kept, ids->size(), h);
}

} // namespace tf::app

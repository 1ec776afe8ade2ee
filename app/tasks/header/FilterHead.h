#pragma once

#include "core/model/records/TaskRecord.h"
#include "core/present/ItemFilter.h"
#include "core/store/ApartSort.h"
#include "core/store/HeadKeep.h"
#include "core/store/OpenFiles.h"
#include "core/store/RowScreen.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

namespace tf::app {

// What a long list's head shows through the filter bar's choice, told by the
// kinds of the list's open to-dos alone (Store::openKinds) and the types of
// its open files before the bar is counted: the to-dos of one kind, the
// files of one type, or all of them where the bar falls back to showing
// every item; or those holding a tag, which the bar shows once one open to-do
// holds it, as a head of them does.
struct FilterHead {
    // The open file items whose types a head reads: no more than a frame
    // can spare.
    static constexpr std::int64_t filesUpTo = 1000;
    // As many as a head reads where the first ones do not bear the choice,
    // a type whose files all come after them.
    static constexpr std::int64_t filesLookedAtUpTo = 4000;

    // None: every to-do.
    std::optional<TaskRecord::Kind> kind = std::nullopt;
    // Lower-cased, as the bar's tags are.
    std::optional<QString> tag = std::nullopt;
    // The open file items of the type chosen, in the list's own order.
    std::optional<QStringList> files = std::nullopt;
    // The type chosen where the list holds too many files to read each
    // one's, or too many of the type to read each: `files` are then those
    // of them among its first files.
    std::optional<QString> fileType = std::nullopt;

    // `openFiles`: the list's open file items, or its first ones, each with
    // the name of its first file (KindHeads::openFiles). None where the
    // bar's choice hangs on the files' types and they are not given, or
    // where the first files do not yet bear the choice.
    static std::optional<FilterHead> of(const ItemFilter& chosen, const std::set<TaskRecord::Kind>& openKinds,
        const std::optional<OpenFiles>& openFiles = std::nullopt);

    // The to-dos holding the tag, as the bar keeps them; empty without one.
    HeadKeep keep() const;
    // The tag's screen, which every to-do `keep` keeps meets; none without
    // a tag.
    std::optional<RowScreen> screen() const;
    // The to-dos the bar shows, as a head in sections keeps them (empty:
    // every one); a type of many files read off each file item the head
    // passes.
    HeadKeepIn sectionsKeep() const;
    // The screen every to-do sectionsKeep keeps meets: the tag's, or the
    // kind's (a file type's, files'); none through no choice.
    std::optional<RowScreen> sectionsScreen() const;
    // Every open to-do of the list that the bar shows, where they are few
    // enough to read whole off an index of their own (FewKept), in no
    // order: a kind's items, a type's files where they are all known, a
    // tag's to-dos. None where they are more, for to-dos, for a type of
    // many files, or through no choice.
    std::optional<std::vector<TaskRecord>> fewKept(const QString& listID, sql::Handle& h) const;
    // The first `rows` of them in `apart`, a sort that places to-dos by
    // their ids alone, or in the list's own order where there is none: their
    // ids read off the same indexes, and only the first rows whole. None
    // where fewKept gives none, or by hand where a frame would not hold the
    // order's read.
    std::optional<std::vector<TaskRecord>> fewKeptFirst(
        const QString& listID, const std::optional<ApartSort>& apart, std::int64_t rows, sql::Handle& h) const;
};

} // namespace tf::app

#pragma once

#include "core/model/records/TaskRecord.h"
#include "core/store/ScreenedWalk.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace tf {

namespace sql {
class Handle;
}

// The tags that may head sections by tag, read off the words of the titles
// that hold a "#" (the index of schema step "v40 title tags") without
// reading a title: every tag of every title, in any list, or of a list's
// open titles alone (OpenListWords), and some that are none, which the
// titles read through the words weed out.
namespace TagCandidates {

// Past this many words with a "#" among all the titles the candidates alone
// would outlast a frame: only the first so many are read, which settle the
// tags that sort below the last one's.
inline constexpr std::int64_t termsUpTo = 2000;

struct Tag {
    QString tag;
    // The words whose first tag it is: a title holding the tag holds one.
    QStringList terms;
    // The titles that hold one of the words: of any list, done ones too, or
    // a list's open ones, where they are its words.
    std::int64_t docs = 0;
};

// The titles a head may read through the words, all its sections together,
// past which a frame would not hold them and a walk after them: a section of
// more is walked. Each word's lookup costs about as much as ten titles
// read, so that many tags of a few titles each are bounded too:
// bench/TagHeadBench times the worst of both.
inline constexpr std::int64_t docsUpTo = 2'500;
// Reading a tag's titles whole costs about 5 µs each, from pages of their
// own; passing over a row through its screen about 0.26. So a tag of more
// than walkedFirstFrom titles is walked first in the order its head is
// read in, for as many rows as walkedPerTitle for each of its titles, and
// read whole only where the walk meets too few.
inline constexpr std::int64_t walkedFirstFrom = 500;
inline constexpr std::int64_t walkedPerTitle = 5;
// What such a walk may look at, of `lookedAtLeft`, and decode, for the
// head's `rows`: a few more than those, so that a list holding many more of
// the tag is walked rather than read.
ScreenedWalk::Budget walkedFirstBudget(
    const Tag& tag, std::int64_t rows, std::int64_t lookedAtLeft = ScreenedWalk::lookedAtUpTo);
// What reading a tag's titles through its words costs of docsUpTo.
std::int64_t readingCost(const Tag& tag);

struct Known {
    // In the sections' order.
    std::vector<Tag> tags;
    // Every word with a "#" was read, so these are every tag there is; else
    // they are those that sort first, and others follow.
    bool whole = true;
};

// The candidates settled: every tag where the words are no more than
// termsUpTo, else those the first of them settle; none where those settle
// nothing. Off the words of every title, or where `prefix` is a list's
// (OpenListWords), of that list's open titles alone.
std::optional<Known> read(sql::Handle& h, const QString& prefix = {});

// Drops the rows of to-dos met before, keeping the first of each: a to-do of
// two tags makes a row in both sections.
void keepEachOnce(std::vector<TaskRecord>& rows);

} // namespace TagCandidates
} // namespace tf

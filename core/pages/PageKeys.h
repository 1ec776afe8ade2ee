#pragma once

#include "core/pages/PageBlock.h"
#include "core/pages/PageChildren.h"
#include "core/pages/PageMark.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

// The page editor's line model and what each structural key does to it.
// Carets and lengths count UTF-16 units (QString indexes); marks count
// scalars. Everything is a pure function on values; only the id sources
// have effects. No rule cuts a text inside a surrogate pair: an offset
// there moves to the pair's start first.
namespace tf::PageKeys {

// A fresh id on every call: block ids of new lines, refs of new children.
using NewID = std::function<QString()>;

// One editor line: a line of a text block, a divider, or a placed child.
struct Line {
    QString block;
    PageBlock::Kind kind = PageBlock::Kind::text;
    std::optional<PageBlock::Style> style; // text lines only
    std::optional<QString> ref;            // child lines only
    QString text;                          // never holds a line break
    std::vector<PageMark> marks;           // text lines only, scalars of `text`
    bool done = false;                     // subtask lines only

    Line() = default;
    // The canonical shape of the kind: style and normalised marks only on
    // text, `done` only on subtasks.
    Line(QString block, PageBlock::Kind kind, std::optional<PageBlock::Style> style, std::optional<QString> ref,
        QString text, const std::vector<PageMark>& marks, bool done);

    // A text line (the rules' `text`; the name is taken by the field).
    static Line textLine(QString text, std::optional<PageBlock::Style> style, const std::vector<PageMark>& marks,
        QString block);
    static Line subtask(QString title, QString ref, bool done, QString block);

    // divider, file, link and note.
    bool isObject() const;
    bool isWriting() const { return kind == PageBlock::Kind::text; }
    qsizetype length() const { return text.size(); }

    bool operator==(const Line&) const = default;
};

using Lines = std::vector<Line>;

struct Caret {
    qsizetype line = 0;
    qsizetype offset = 0; // UTF-16 units
    bool operator==(const Caret&) const = default;
};

// A whole editor state to go back to.
struct Undo {
    Lines lines;
    Caret caret;
    bool operator==(const Undo&) const = default;
};

struct State {
    Lines lines;
    Caret caret;
    // The object line a backspace or delete selected; the next backspace,
    // delete or return acts on it.
    std::optional<QString> selected;
    // What the very next backspace goes back to after an automatic conversion.
    std::optional<Undo> shortcut;
    bool operator==(const State&) const = default;
};

struct Key {
    // `return` and `delete` are C++ keywords.
    enum class Type { type, paste, returnKey, backspace, deleteKey };
    Type type = Type::type;
    QString text; // typed or pasted text

    static Key typed(QString text) { return {Type::type, std::move(text)}; }
    static Key pasted(QString text) { return {Type::paste, std::move(text)}; }
    static Key returnKey() { return {Type::returnKey, {}}; }
    static Key backspace() { return {Type::backspace, {}}; }
    static Key deleteKey() { return {Type::deleteKey, {}}; }

    bool operator==(const Key&) const = default;
};

struct Change {
    State state;
    // The ref of every link line the key made, mapped to its address.
    QMap<QString, QString> links;
    bool operator==(const Change&) const = default;
};

// `changed` with a change, or `plain`: the text view edits as usual.
struct Outcome {
    std::optional<Change> changed;

    static Outcome plain() { return {}; }
    static Outcome change(State state, QMap<QString, QString> links = {}) { return {Change{std::move(state), links}}; }
    bool isPlain() const { return !changed.has_value(); }
    bool operator==(const Outcome&) const = default;
};

struct RemovedRow {
    PageBlock::Kind kind;
    QString ref;
    bool operator==(const RemovedRow&) const = default;
};

struct BlockOffset {
    QString block;
    qsizetype offset = 0;
    bool operator==(const BlockOffset&) const = default;
};

struct InlineShortcut {
    PageMark::Name name;
    qsizetype location = 0;    // UTF-16, the opening marker included
    qsizetype innerLength = 0; // UTF-16
    bool operator==(const InlineShortcut&) const = default;
};

// The current time, for the rules that make time-ordered ids themselves.
QDateTime currentTime();

// Lines and blocks (PageKeysLines.cpp)

// The page as editor lines; `titles` (lower-cased subtask id to title)
// overrides the stored titles when it is not empty.
Lines lines(const std::vector<PageBlock>& blocks, const PageChildren& children, const QHash<QString, QString>& titles);
// The page blocks of the lines, with the blocks of `keeping` that no line
// shows and whose ids are not in `drawn` put back after their nearest
// surviving predecessor. A text block whose id already stood on an earlier
// line gets a time-ordered id made at `now()`.
std::vector<PageBlock> blocks(const Lines& lines, const std::vector<PageBlock>& keeping, const QSet<QString>& drawn,
    const std::function<QDateTime()>& now = currentTime);
// The child and divider rows with a ref that the new lines no longer show;
// refs compare lower-cased.
std::vector<RemovedRow> removedRows(const Lines& from, const Lines& to);
std::vector<Line> newSubtasks(const Lines& from, const Lines& to);
std::optional<Caret> caret(const QString& block, qsizetype offset, const Lines& lines);
std::optional<BlockOffset> offset(const Caret& caret, const Lines& lines);
// The caret on a line and inside its text; on an object line at 0 or 1.
Caret clamped(const Caret& caret, const Lines& lines);

// Key handling (PageKeysPress.cpp)

Outcome press(const Key& key, const State& state, const NewID& newID);
// An empty plain line opened above the first line of the block.
State lineAbove(const QString& block, const State& state, const NewID& newID);
// The key as a plain text view takes it, without shortcuts or objects.
State plainly(const Key& key, const State& state);

// Typing shortcuts and paste (PageKeysTyping.cpp)

std::optional<InlineShortcut> inlineShortcut(const QString& text);
bool isChecklistPrefix(const QString& text);
Outcome typing(const QString& typed, const State& state, const NewID& newID);
Outcome pasting(const QString& pasted, const State& state, const NewID& newID);

// Deleting a range across lines (PageKeysDeleting.cpp)

// `plain` when the range lies wholly in text lines or describes nothing.
Outcome deleting(const Caret& from, const Caret& to, const State& state,
    const std::function<QDateTime()>& now = currentTime);
std::optional<Line> remainder(const Line& line, qsizetype offset);

// Line operations shared by the key rules (PageKeysOperations.cpp)

// The offset forced into the text and off the second half of a surrogate pair.
qsizetype cutOffset(const QString& text, qsizetype offset);
// Scalars of the text up to that UTF-16 offset.
std::int64_t scalarOffset(const QString& text, qsizetype offset);
// Whether the line is the first one of its block.
bool startsBlock(const Lines& lines, qsizetype index);
// The index of the first line of the block, if any line has it.
std::optional<qsizetype> firstLine(const QString& block, const Lines& lines);
// A text line without style.
bool isPlainText(const Line& line);
Line emptyPlainLine(const QString& block);

std::pair<Line, Line> split(const Line& line, qsizetype offset);
Line joined(const Line& first, const Line& second);
Line replacingCharacters(const Line& line, qsizetype location, qsizetype length, const QString& replacement);
Lines replacingLine(qsizetype index, const Lines& lines, const Lines& newLines, bool inheriting, const NewID& newID);
std::pair<Lines, Caret> plainLine(qsizetype index, const Lines& lines, const NewID& newID);
std::pair<Lines, qsizetype> placing(const Line& line, qsizetype index, const Lines& lines, const NewID& newID);
Lines closingGap(qsizetype index, const Lines& lines, const Line& removed);
State removingBlock(const QString& block, const State& state, const NewID& newID);

} // namespace tf::PageKeys

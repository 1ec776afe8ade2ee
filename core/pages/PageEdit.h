#pragma once

#include "core/model/values/JSONValue.h"
#include "core/pages/PageBlock.h"
#include "core/pages/PageMark.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

namespace tf {

// One change to a page's blocks, naming blocks by id. Edits are applied in
// order and leniently: one that does not fit the page changes nothing.
struct PageEdit {
    // Replace the text of a text block.
    struct SetText {
        QString block;
        QString text;
    };
    // Give a text block this style, or none.
    struct SetStyle {
        QString block;
        std::optional<PageBlock::Style> style;
    };
    // Mark (on) or unmark (off) the scalars start..end of a text block.
    struct Mark {
        QString block;
        PageMark::Name name = PageMark::Name::bold;
        std::int64_t start = 0;
        std::int64_t end = 0;
        bool on = true;
    };
    // Put a new block right after `after` (absent: at the top).
    struct Insert {
        std::optional<QString> after;
        PageBlock block;
    };
    // Add blocks at the end, in order.
    struct Append {
        std::vector<PageBlock> blocks;
    };
    // Cut a text block: it keeps `before`, `insert` follows, then a new plain
    // text block `afterID` holding `after`.
    struct Split {
        QString block;
        QString before;
        PageBlock insert;
        QString after;
        QString afterID;
    };
    struct Remove {
        QString block;
    };
    // Move a block right after `after` (absent: to the top).
    struct Move {
        QString block;
        std::optional<QString> after;
    };
    // Point a reference block at another record.
    struct SetRef {
        QString block;
        QString ref;
    };

    using Operation = std::variant<SetText, SetStyle, Mark, Insert, Append, Split, Remove, Move, SetRef>;
    Operation operation;

    template <class Op>
        requires std::is_constructible_v<Operation, Op>
    PageEdit(Op op) : operation(std::move(op))
    {
    }

    static PageEdit setText(QString block, QString text) { return SetText{std::move(block), std::move(text)}; }
    static PageEdit setStyle(QString block, std::optional<PageBlock::Style> style)
    {
        return SetStyle{std::move(block), style};
    }
    static PageEdit mark(QString block, PageMark::Name name, std::int64_t start, std::int64_t end, bool on)
    {
        return Mark{std::move(block), name, start, end, on};
    }
    static PageEdit insert(std::optional<QString> after, PageBlock block)
    {
        return Insert{std::move(after), std::move(block)};
    }
    static PageEdit append(std::vector<PageBlock> blocks) { return Append{std::move(blocks)}; }
    static PageEdit split(QString block, QString before, PageBlock insert, QString after, QString afterID)
    {
        return Split{std::move(block), std::move(before), std::move(insert), std::move(after), std::move(afterID)};
    }
    static PageEdit remove(QString block) { return Remove{std::move(block)}; }
    static PageEdit move(QString block, std::optional<QString> after)
    {
        return Move{std::move(block), std::move(after)};
    }
    static PageEdit setRef(QString block, QString ref) { return SetRef{std::move(block), std::move(ref)}; }

    // The JSON object keyed by "op". Optional keys are always written, as
    // null when absent; reading takes a missing key and null alike.
    JSONValue toJSON() const;
    // Throws PageDecodeError ("unknown page op " and the op as read for an
    // op that is not one of the nine).
    static PageEdit fromJSON(const JSONValue& value, const QString& path = {});
    static JSONValue toJSON(const std::vector<PageEdit>& edits);
    static std::vector<PageEdit> listFromJSON(const JSONValue& value);

    friend bool operator==(const PageEdit& a, const PageEdit& b);
};

bool operator==(const PageEdit::SetText& a, const PageEdit::SetText& b);
bool operator==(const PageEdit::SetStyle& a, const PageEdit::SetStyle& b);
bool operator==(const PageEdit::Mark& a, const PageEdit::Mark& b);
bool operator==(const PageEdit::Insert& a, const PageEdit::Insert& b);
bool operator==(const PageEdit::Append& a, const PageEdit::Append& b);
bool operator==(const PageEdit::Split& a, const PageEdit::Split& b);
bool operator==(const PageEdit::Remove& a, const PageEdit::Remove& b);
bool operator==(const PageEdit::Move& a, const PageEdit::Move& b);
bool operator==(const PageEdit::SetRef& a, const PageEdit::SetRef& b);

} // namespace tf

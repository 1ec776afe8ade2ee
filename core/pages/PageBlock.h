#pragma once

#include "core/model/values/JSONValue.h"
#include "core/pages/PageMark.h"

#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <vector>

namespace tf {

// One block of a to-do's page: a paragraph with an optional style and
// marks, a divider, or a reference to one of the to-do's children.
//
// Canonical shape, made by every maker and by decoding: a text block has a
// text ("" when none is given), its style and its marks normalised (absent,
// never empty), no ref; a divider has nothing but its id and kind; a
// reference block has only its ref. Assigning a field afterwards stores the
// value as given; the next decoding or remaking restores the shape.
//
// Equality compares ids, texts and refs under canonical equivalence.
struct PageBlock {
    enum class Kind { text, divider, subtask, file, link, note };
    enum class Style { heading, subheading, bullet, number, quote };

    QString id;
    Kind kind = Kind::text;
    std::optional<QString> text;
    std::optional<Style> style;
    std::optional<std::vector<PageMark>> marks;
    std::optional<QString> ref;

    PageBlock() : PageBlock(QString(), Kind::text) {}
    PageBlock(QString id, Kind kind, std::optional<QString> text = std::nullopt,
        std::optional<Style> style = std::nullopt, std::optional<std::vector<PageMark>> marks = std::nullopt,
        std::optional<QString> ref = std::nullopt);

    // A text block (the maker the page rules call `text`; the name is taken by the field).
    static PageBlock textBlock(QString text, std::optional<Style> style, const std::vector<PageMark>& marks, QString id);
    // A bare block of the kind: an empty text block for `text`, a divider
    // without ref for `divider`, else a reference block.
    static PageBlock child(Kind kind, QString ref, QString id);
    static PageBlock divider(QString id);

    bool isText() const { return kind == Kind::text; }
    // Only a text block whose text is empty after trimming white space and line breaks.
    bool isBlank() const;
    std::vector<PageMark> allMarks() const { return marks.value_or(std::vector<PageMark>()); }

    static const std::array<Kind, 6>& allKinds();
    static QString rawValue(Kind kind);
    static std::optional<Kind> kindFromRawValue(QStringView raw);
    // subtask, file, link and note: the kinds that carry a ref.
    static bool isChild(Kind kind) { return kind > Kind::divider; }

    static const std::array<Style, 5>& allStyles();
    static QString rawValue(Style style);
    static std::optional<Style> styleFromRawValue(QStringView raw);
    // bullet, number and quote.
    static bool isList(Style style) { return style >= Style::bullet; }

    JSONValue toJSON() const;
    // Reads every key, then builds the canonical shape. Throws PageDecodeError.
    static PageBlock fromJSON(const JSONValue& value, const QString& path = {});

    friend bool operator==(const PageBlock& a, const PageBlock& b);
};

size_t qHash(const PageBlock& block, size_t seed = 0) noexcept;

} // namespace tf

/*
 * Builds page blocks, turns them into JSON and back, and compares and hashes them. The makers and
 * fromJSON() all end in the one full constructor, which keeps just the fields the kind carries, so
 * stray fields are dropped in a single place. Raw names serve both JSON directions: toJSON()
 * writes them, and decoding looks them up over the lists of kinds and styles. Equality and hashing
 * both treat canonically equivalent texts as the same and have to change together.
 */
#include "core/pages/PageBlock.h"

#include "core/model/values/Text.h"
#include "core/pages/PageCompare.h"
#include "core/pages/PageJSON.h"
#include "core/pages/PageRawValues.h"
#include "core/pages/PageText.h"

namespace tf {

namespace {

// Writing and reading share these keys; a changed one would no longer match blocks already saved.
const QString idKey = QStringLiteral("id");
const QString kindKey = QStringLiteral("kind");
const QString textKey = QStringLiteral("text");
const QString styleKey = QStringLiteral("style");
const QString marksKey = QStringLiteral("marks");
const QString refKey = QStringLiteral("ref");

std::optional<std::vector<PageMark>> marksFromJSON(const JSONValue::Object& object, const QString& path)
{
    const JSONValue* value = PageJSON::optionalMember(object, marksKey);
    // A missing member stays absent and doesn't become an empty list.
    if (!value) {
        return std::nullopt;
    }
    const QString at = PageJSON::keyPath(path, marksKey);
    const JSONValue::Array& items = PageJSON::array(*value, at);
    std::vector<PageMark> marks;
    marks.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The path grows by key and index, so an error in a mark can point at its entry.
        marks.push_back(PageMark::fromJSON(items[i], PageJSON::indexPath(at, i)));
    }
    return marks;
}

} // namespace

PageBlock::PageBlock(QString id, Kind kind, std::optional<QString> text, std::optional<Style> style,
    std::optional<std::vector<PageMark>> marks, std::optional<QString> ref)
    : id(std::move(id)), kind(kind)
{
    // The parameters hide the fields of the same name, hence this->. A divider takes neither
    // branch, so a text or ref passed for it is dropped.
    if (kind == Kind::text) {
        this->text = text.value_or(QString());
        this->style = style;
        this->marks = marks ? PageMark::normalized(*marks) : std::nullopt;
    } else if (isChild(kind)) {
        this->ref = std::move(ref);
    }
}

PageBlock PageBlock::textBlock(QString text, std::optional<Style> style, const std::vector<PageMark>& marks, QString id)
{
    return PageBlock(std::move(id), Kind::text, std::move(text), style, marks);
}

PageBlock PageBlock::child(Kind kind, QString ref, QString id)
{
    // The ref is passed on for any kind; the constructor keeps it for a reference block and drops
    // it for text and divider.
    return PageBlock(std::move(id), kind, std::nullopt, std::nullopt, std::nullopt, std::move(ref));
}

PageBlock PageBlock::divider(QString id)
{
    return PageBlock(std::move(id), Kind::divider);
}

bool PageBlock::isBlank() const
{
    // A text field cleared after construction counts as empty, so such a block is blank too.
    return isText() && PageText::isBlank(text.value_or(QString()));
}

// kindFromRawValue() searches this list. A kind missing here could be written by toJSON() but not
// read back.
const std::array<PageBlock::Kind, 6>& PageBlock::allKinds()
{
    static const std::array<Kind, 6> kinds = {
        Kind::text, Kind::divider, Kind::subtask, Kind::file, Kind::link, Kind::note};
    return kinds;
}

QString PageBlock::rawValue(Kind kind)
{
    switch (kind) {
    case Kind::text: return QStringLiteral("text");
    case Kind::divider: return QStringLiteral("divider");
    case Kind::subtask: return QStringLiteral("subtask");
    case Kind::file: return QStringLiteral("file");
    case Kind::link: return QStringLiteral("link");
    case Kind::note: return QStringLiteral("note");
    }
    // Reached just for a value outside the enum. Without a default case a compiler can warn about
    // a kind that has no name.
    return {};
}

std::optional<PageBlock::Kind> PageBlock::kindFromRawValue(QStringView raw)
{
    return PageRawValues::caseNamed(allKinds(), raw, [](Kind k) { return rawValue(k); });
}

// The same rule as for the kinds: a style has to be listed here to be decoded.
const std::array<PageBlock::Style, 5>& PageBlock::allStyles()
{
    static const std::array<Style, 5> styles = {
        Style::heading, Style::subheading, Style::bullet, Style::number, Style::quote};
    return styles;
}

QString PageBlock::rawValue(Style style)
{
    switch (style) {
    case Style::heading: return QStringLiteral("heading");
    case Style::subheading: return QStringLiteral("subheading");
    case Style::bullet: return QStringLiteral("bullet");
    case Style::number: return QStringLiteral("number");
    case Style::quote: return QStringLiteral("quote");
    }
    return {};
}

std::optional<PageBlock::Style> PageBlock::styleFromRawValue(QStringView raw)
{
    return PageRawValues::caseNamed(allStyles(), raw, [](Style s) { return rawValue(s); });
}

JSONValue PageBlock::toJSON() const
{
    JSONValue::Object out;
    out.emplace(idKey, id);
    out.emplace(kindKey, rawValue(kind));
    // A text block writes its text even when the field is absent, as "". Another kind writes one
    // just if it was assigned after construction.
    if (text || isText()) {
        out.emplace(textKey, text.value_or(QString()));
    }
    if (style) {
        out.emplace(styleKey, rawValue(*style));
    }
    // An empty list is left out like an absent one, so a plain paragraph has id, kind and text and
    // nothing more.
    if (marks && !marks->empty()) {
        JSONValue::Array items;
        items.reserve(marks->size());
        for (const PageMark& mark : *marks) {
            items.push_back(mark.toJSON());
        }
        out.emplace(marksKey, std::move(items));
    }
    if (ref) {
        out.emplace(refKey, *ref);
    }
    return JSONValue(std::move(out));
}

PageBlock PageBlock::fromJSON(const JSONValue& value, const QString& path)
{
    const JSONValue::Object& object = PageJSON::object(value, path);
    // All members are read before the kind is looked up, so a malformed one is reported even where
    // the kind would discard it.
    QString blockID = PageJSON::string(object, idKey, path);
    const QString rawKind = PageJSON::string(object, kindKey, path);
    std::optional<QString> blockText = PageJSON::optionalString(object, textKey, path);
    const std::optional<QString> rawStyle = PageJSON::optionalString(object, styleKey, path);
    std::optional<std::vector<PageMark>> blockMarks = marksFromJSON(object, path);
    std::optional<QString> blockRef = PageJSON::optionalString(object, refKey, path);

    const std::optional<Kind> blockKind = kindFromRawValue(rawKind);
    if (!blockKind) {
        // This call must throw, because blockKind is dereferenced below without another test.
        PageJSON::unknownName(QStringLiteral("block kind"), rawKind, PageJSON::keyPath(path, kindKey));
    }
    std::optional<Style> blockStyle;
    if (rawStyle) {
        // Checked for any kind, so a divider with an unknown style is refused although it would
        // drop the style.
        blockStyle = styleFromRawValue(*rawStyle);
        if (!blockStyle) {
            PageJSON::unknownName(QStringLiteral("paragraph style"), *rawStyle, PageJSON::keyPath(path, styleKey));
        }
    }
    return PageBlock(std::move(blockID), *blockKind, std::move(blockText), blockStyle, std::move(blockMarks),
        std::move(blockRef));
}

bool operator==(const PageBlock& a, const PageBlock& b)
{
    // Absent marks and an empty list differ here. Built blocks don't hold an empty list, but an
    // assigned field can.
    return a.kind == b.kind && PageCompare::sameText(a.id, b.id) && PageCompare::sameText(a.text, b.text)
        && a.style == b.style && a.marks == b.marks && PageCompare::sameText(a.ref, b.ref);
}

size_t qHash(const PageBlock& block, size_t seed) noexcept
{
    // Hashing the composed form gives equal hashes to texts that compare as equal. The added 1
    // keeps a present text whose hash is 0 apart from an absent one.
    auto optionalText = [](const std::optional<QString>& text) {
        return text ? qHash(Text::composedForm(*text)) + 1 : size_t(0);
    };
    size_t marks = 0;
    if (block.marks) {
        marks = qHashRange(block.marks->begin(), block.marks->end()) + 1;
    }
    // Shifted by one for the same reason: heading gives 1 and no style gives 0.
    const int style = block.style ? static_cast<int>(*block.style) + 1 : 0;
    return qHashMulti(seed, Text::composedForm(block.id), static_cast<int>(block.kind), optionalText(block.text),
        style, marks, optionalText(block.ref));
}

} // namespace tf

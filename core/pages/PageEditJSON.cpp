/*
 * Turns page edits into JSON and back, one flat object per edit, whose "op" key decides which
 * other keys belong to it. Writing visits the edit's operation with Writer; reading matches "op"
 * against the readers table and hands the same object to the function in that row. Both directions
 * share the key constants, so a new op needs a Writer overload, a read function and a table row.
 * Reading goes through the PageJSON helpers, which throw PageDecodeError with the path of the
 * failing key, so a bad edit gives no partial result.
 */
#include "core/pages/PageEdit.h"

#include "core/pages/PageDecodeError.h"
#include "core/pages/PageJSON.h"

namespace tf {

namespace {

using PageJSON::keyPath;

const QString opKey = QStringLiteral("op");
// Holds a block id in most ops, but a whole block object in insert.
const QString blockKey = QStringLiteral("block");
const QString textKey = QStringLiteral("text");
const QString styleKey = QStringLiteral("style");
const QString nameKey = QStringLiteral("name");
const QString startKey = QStringLiteral("start");
const QString endKey = QStringLiteral("end");
const QString onKey = QStringLiteral("on");
// May be null or missing in insert and move; in split it is a required string, the counterpart of
// "before".
const QString afterKey = QStringLiteral("after");
const QString blocksKey = QStringLiteral("blocks");
const QString beforeKey = QStringLiteral("before");
const QString insertKey = QStringLiteral("insert");
const QString afterIDKey = QStringLiteral("after_id");
const QString refKey = QStringLiteral("ref");

JSONValue::Array blocksJSON(const std::vector<PageBlock>& blocks)
{
    JSONValue::Array items;
    items.reserve(blocks.size());
    for (const PageBlock& block : blocks) {
        items.push_back(block.toJSON());
    }
    return items;
}

// std::visit needs an overload for each alternative of the operation, so an alternative without
// one does not compile. Optional fields are written as null rather than left out, which keeps the
// set of keys for an op fixed.
struct Writer {
    JSONValue operator()(const PageEdit::SetText& e) const
    {
        return JSONValue::object({{opKey, "set_text"}, {blockKey, e.block}, {textKey, e.text}});
    }
    JSONValue operator()(const PageEdit::SetStyle& e) const
    {
        return JSONValue::object({{opKey, "set_style"}, {blockKey, e.block},
            {styleKey, e.style ? JSONValue(PageBlock::rawValue(*e.style)) : JSONValue()}});
    }
    JSONValue operator()(const PageEdit::Mark& e) const
    {
        // The casts hand JSONValue a long long on every platform; std::int64_t, the type readMark
        // passes, is plain long on some.
        return JSONValue::object({{opKey, "mark"}, {blockKey, e.block}, {nameKey, PageMark::rawValue(e.name)},
            {startKey, static_cast<long long>(e.start)}, {endKey, static_cast<long long>(e.end)}, {onKey, e.on}});
    }
    JSONValue operator()(const PageEdit::Insert& e) const
    {
        return JSONValue::object({{opKey, "insert"}, {afterKey, PageJSON::orNull(e.after)}, {blockKey, e.block.toJSON()}});
    }
    JSONValue operator()(const PageEdit::Append& e) const
    {
        return JSONValue::object({{opKey, "append"}, {blocksKey, blocksJSON(e.blocks)}});
    }
    JSONValue operator()(const PageEdit::Split& e) const
    {
        return JSONValue::object({{opKey, "split"}, {blockKey, e.block}, {beforeKey, e.before},
            {insertKey, e.insert.toJSON()}, {afterKey, e.after}, {afterIDKey, e.afterID}});
    }
    JSONValue operator()(const PageEdit::Remove& e) const
    {
        return JSONValue::object({{opKey, "remove"}, {blockKey, e.block}});
    }
    JSONValue operator()(const PageEdit::Move& e) const
    {
        return JSONValue::object({{opKey, "move"}, {blockKey, e.block}, {afterKey, PageJSON::orNull(e.after)}});
    }
    JSONValue operator()(const PageEdit::SetRef& e) const
    {
        return JSONValue::object({{opKey, "set_ref"}, {blockKey, e.block}, {refKey, e.ref}});
    }
};

using Object = JSONValue::Object;

// Hands the extended path down, so an error inside the block is named in full: a bad kind in an
// insert is reported at "block.kind".
PageBlock blockAt(const Object& o, const QString& key, const QString& path)
{
    return PageBlock::fromJSON(PageJSON::member(o, key, path), keyPath(path, key));
}

// The block is read in its own statement because C++ leaves the evaluation order of arguments
// open. With both keys missing, the error is therefore about "block". The readers below that take
// several keys do the same.
PageEdit readSetText(const Object& o, const QString& path)
{
    QString block = PageJSON::string(o, blockKey, path);
    return PageEdit::setText(std::move(block), PageJSON::string(o, textKey, path));
}

PageEdit readSetStyle(const Object& o, const QString& path)
{
    QString block = PageJSON::string(o, blockKey, path);
    const std::optional<QString> raw = PageJSON::optionalString(o, styleKey, path);
    std::optional<PageBlock::Style> style;
    // A missing or null style stays nullopt, but a string that matches no style throws, so a
    // misspelt style is not taken for "no style".
    if (raw) {
        style = PageBlock::styleFromRawValue(*raw);
        if (!style) {
            PageJSON::unknownName(QStringLiteral("paragraph style"), *raw, keyPath(path, styleKey));
        }
    }
    return PageEdit::setStyle(std::move(block), style);
}

PageEdit readMark(const Object& o, const QString& path)
{
    QString block = PageJSON::string(o, blockKey, path);
    const QString raw = PageJSON::string(o, nameKey, path);
    const std::optional<PageMark::Name> name = PageMark::nameFromRawValue(raw);
    // unknownName throws and never returns, so *name below has a value.
    if (!name) {
        PageJSON::unknownName(QStringLiteral("mark name"), raw, keyPath(path, nameKey));
    }
    // Offsets are passed on as read, without a check of sign or order: a start of -1 stays -1.
    const std::int64_t start = PageJSON::integer(o, startKey, path);
    const std::int64_t end = PageJSON::integer(o, endKey, path);
    const bool on = PageJSON::boolean(o, onKey, path);
    return PageEdit::mark(std::move(block), *name, start, end, on);
}

PageEdit readInsert(const Object& o, const QString& path)
{
    std::optional<QString> after = PageJSON::optionalString(o, afterKey, path);
    return PageEdit::insert(std::move(after), blockAt(o, blockKey, path));
}

PageEdit readAppend(const Object& o, const QString& path)
{
    const QString at = keyPath(path, blocksKey);
    // A reference into the caller's object, not a copy, so that object must outlive the loop.
    const JSONValue::Array& items = PageJSON::array(PageJSON::member(o, blocksKey, path), at);
    std::vector<PageBlock> blocks;
    blocks.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        blocks.push_back(PageBlock::fromJSON(items[i], PageJSON::indexPath(at, i)));
    }
    return PageEdit::append(std::move(blocks));
}

// The statement order decides which key is reported when several are missing. None of the five may
// be null, unlike "after" in insert and move.
PageEdit readSplit(const Object& o, const QString& path)
{
    QString block = PageJSON::string(o, blockKey, path);
    QString before = PageJSON::string(o, beforeKey, path);
    PageBlock insert = blockAt(o, insertKey, path);
    QString after = PageJSON::string(o, afterKey, path);
    QString afterID = PageJSON::string(o, afterIDKey, path);
    return PageEdit::split(std::move(block), std::move(before), std::move(insert), std::move(after),
        std::move(afterID));
}

PageEdit readRemove(const Object& o, const QString& path)
{
    return PageEdit::remove(PageJSON::string(o, blockKey, path));
}

PageEdit readMove(const Object& o, const QString& path)
{
    QString block = PageJSON::string(o, blockKey, path);
    return PageEdit::move(std::move(block), PageJSON::optionalString(o, afterKey, path));
}

PageEdit readSetRef(const Object& o, const QString& path)
{
    QString block = PageJSON::string(o, blockKey, path);
    return PageEdit::setRef(std::move(block), PageJSON::string(o, refKey, path));
}

// The function gets the object that holds "op" itself, together with that object's path, not a
// nested payload.
struct Reader {
    const char* op;
    PageEdit (*read)(const Object&, const QString&);
};

// In the order the ops are matched.
const Reader readers[] = {
    {"set_text", readSetText},
    {"set_style", readSetStyle},
    {"mark", readMark},
    {"insert", readInsert},
    {"append", readAppend},
    {"split", readSplit},
    {"remove", readRemove},
    {"move", readMove},
    {"set_ref", readSetRef},
};

} // namespace

JSONValue PageEdit::toJSON() const
{
    return std::visit(Writer{}, operation);
}

// The path is where the value sits in a larger document and prefixes the path of any error; it is
// empty for a value at the root.
PageEdit PageEdit::fromJSON(const JSONValue& value, const QString& path)
{
    const Object& object = PageJSON::object(value, path);
    const QString op = PageJSON::string(object, opKey, path);
    for (const Reader& reader : readers) {
        // The match is exact, case and spaces included, so "Set_Text" or "set_text " falls through
        // to the throw below.
        if (op == QLatin1String(reader.op)) {
            return reader.read(object, path);
        }
    }
    throw PageDecodeError(keyPath(path, opKey), QStringLiteral("unknown page op ") + op);
}

JSONValue PageEdit::toJSON(const std::vector<PageEdit>& edits)
{
    JSONValue::Array items;
    items.reserve(edits.size());
    for (const PageEdit& edit : edits) {
        items.push_back(edit.toJSON());
    }
    return items;
}

// An exception from one edit leaves the loop, and the edits already read are discarded with the
// vector.
std::vector<PageEdit> PageEdit::listFromJSON(const JSONValue& value)
{
    const JSONValue::Array& items = PageJSON::array(value, QString());
    std::vector<PageEdit> edits;
    edits.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The list is the root, so its second edit has the path "[1]" and a missing block there is
        // reported as "[1].block".
        edits.push_back(fromJSON(items[i], PageJSON::indexPath(QString(), i)));
    }
    return edits;
}

} // namespace tf

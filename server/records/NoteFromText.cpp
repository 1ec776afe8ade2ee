/*
 * Turns one plain string into the field values of a note. The text becomes a new CRDT document
 * whose saved bytes, in base64, are the body, while the checklist and its two counts are read from
 * that same text. Nothing is stored here; the caller gets the fields to write.
 */
#include "server/records/NoteFromText.h"

#include "core/model/records/RecordCoding.h"
#include "core/model/rules/Checklist.h"
#include "core/model/values/Text.h"
#include "crdt/NoteText.h"

namespace tf::server::NoteFromText {

namespace {

// The engine takes Unicode scalars only: a lone surrogate becomes U+FFFD,
// as the client's notes store it.
std::u32string scalars(const QString& text)
{
    std::u32string out = Text::scalars(text);
    for (char32_t& c : out) {
        // A lone 0xD83D, half of a surrogate pair, becomes U+FFFD here. Only the document gets the
        // replacement; plain_text and the checklist keep the string as given.
        if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
    }
    return out;
}

} // namespace

JSONValue::Object fields(const QString& text)
{
    crdt::NoteText::Made made = crdt::NoteText::create(scalars(text));
    const std::vector<std::uint8_t> saved = made.document.save();
    const QByteArray bytes(reinterpret_cast<const char*>(saved.data()), static_cast<qsizetype>(saved.size()));
    const std::vector<ChecklistItem> items = Checklist::read(text);
    return {
        {QStringLiteral("body"), QString::fromLatin1(bytes.toBase64())},
        {QStringLiteral("plain_text"), text},
        {QStringLiteral("checklist"), RecordCoding::jsonValue(items)},
        {QStringLiteral("checklist_total"), JSONValue(static_cast<long long>(items.size()))},
        {QStringLiteral("checklist_done"), JSONValue(static_cast<long long>(Checklist::ticked(items)))},
    };
}

} // namespace tf::server::NoteFromText

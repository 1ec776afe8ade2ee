/*
 * Reads invite links from server replies and finds the token in text a person enters. fromReply()
 * unwraps the link and leaves its members to fromJSON(). tokenIn() looks for an address first and
 * tests the whole text as a bare token only when there is no "/join/".
 */
#include "core/model/records/InviteLink.h"

#include "core/model/values/ReplyValues.h"
#include "core/model/values/Text.h"

#include <QChar>

#include <algorithm>

namespace tf {

namespace {

constexpr qsizetype kBareTokenMinimum = 16;

// A character counts by its first scalar, so a letter with combining marks
// stays one letter of the token.
bool isTokenCharacter(const QString& character)
{
    const char32_t scalar = Text::firstScalar(character);
    return QChar::isLetterOrNumber(scalar) || scalar == U'-' || scalar == U'_';
}

// Works on single UTF-16 units, which is enough for ASCII: either half of a surrogate pair fails.
bool isAsciiTokenUnit(QChar unit)
{
    const char16_t c = unit.unicode();
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-'
        || c == u'_';
}

QString runAfter(const QString& text, qsizetype start)
{
    QString run;
    // Goes by whole characters and stops at the first that does not fit, so "Ab3?x" gives "Ab3".
    for (const QString& character : Text::characters(text.mid(start))) {
        if (!isTokenCharacter(character))
            break;
        run += character;
    }
    return run;
}

} // namespace

std::optional<InviteLink> InviteLink::fromJSON(const JSONValue& json)
{
    const std::optional<QString> id = ReplyValues::string(json, QStringLiteral("id"));
    const std::optional<QString> url = ReplyValues::string(json, QStringLiteral("url"));
    const std::optional<QString> token = ReplyValues::string(json, QStringLiteral("token"));
    if (!id || !url || !token)
        return std::nullopt;
    const QString role = ReplyValues::string(json, QStringLiteral("role")).value_or(QStringLiteral("editor"));
    return InviteLink{*id, role, *url, *token};
}

std::optional<InviteLink> InviteLink::fromReply(const JSONValue& reply)
{
    const std::optional<JSONValue> link = reply[QStringLiteral("link")];
    if (!link || !link->objectValue())
        return std::nullopt;
    return fromJSON(*link);
}

std::optional<QString> InviteLink::tokenIn(const QString& text)
{
    const QString trimmed = Text::trimmed(text);
    static const QString marker = QStringLiteral("/join/");
    // Once the marker is found, its run decides: an empty run gives none and never falls through
    // to the bare test. "/JOIN/" is not the marker, and its slashes then fail that test.
    if (const qsizetype at = trimmed.indexOf(marker, 0, Qt::CaseSensitive); at >= 0) {
        const QString run = runAfter(trimmed, at + marker.size());
        return run.isEmpty() ? std::nullopt : std::optional<QString>(run);
    }
    // The length test also keeps out empty text, for which all_of would be true.
    if (trimmed.size() >= kBareTokenMinimum && std::all_of(trimmed.begin(), trimmed.end(), isAsciiTokenUnit))
        return trimmed;
    return std::nullopt;
}

} // namespace tf

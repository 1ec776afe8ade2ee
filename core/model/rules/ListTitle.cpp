/*
 * Separates a leading emoji from the rest of a list title and chooses what a list shows from the
 * two parts. The inbox flag is tested before any split, so an inbox shows the translated "Inbox"
 * and no emoji, whatever its stored title. The record overloads pass the title and flag on to the
 * string versions, which hold the rules.
 */
#include "core/model/rules/ListTitle.h"

#include "core/model/records/ListRecord.h"
#include "core/model/values/Text.h"

#include <QCoreApplication>

#include <algorithm>

namespace tf::ListTitle {

namespace {

bool marksEmoji(char32_t scalar)
{
    return scalar == 0xFE0F || scalar == 0x200D || scalar == 0x20E3 || Text::isEmojiModifier(scalar);
}

QString inboxName()
{
    return QCoreApplication::translate("ListTitle", "Inbox");
}

} // namespace

bool isEmoji(const QString& character)
{
    const std::u32string scalars = Text::scalars(character);
    if (scalars.empty()) {
        return false;
    }
    const char32_t first = scalars.front();
    if (Text::hasEmojiPresentation(first)) {
        return true;
    }
    // A digit such as "1" passes isEmoji but lacks emoji presentation, so it stays text unless a
    // later scalar marks it.
    if (!Text::isEmoji(first) || scalars.size() < 2) {
        return false;
    }
    return std::any_of(scalars.begin() + 1, scalars.end(), marksEmoji);
}

Parts split(const QString& title)
{
    const QString first = Text::firstCharacter(title);
    if (first.isEmpty() || !isEmoji(first)) {
        return {std::nullopt, title};
    }
    QString rest = Text::trimmedStart(title.mid(first.size()));
    // A title of just an emoji stays whole as the name, so no list is left nameless.
    if (rest.isEmpty()) {
        return {std::nullopt, title};
    }
    return {first, rest};
}

QString displayName(const QString& title, bool isInbox)
{
    return isInbox ? inboxName() : title;
}

QString sidebarName(const QString& title, bool isInbox)
{
    return isInbox ? inboxName() : split(title).name;
}

std::optional<QString> emoji(const QString& title, bool isInbox)
{
    return isInbox ? std::nullopt : split(title).emoji;
}

QString symbol()
{
    return QStringLiteral("list.bullet");
}

QString displayName(const ListRecord& list)
{
    return displayName(list.title, list.isInbox);
}

QString sidebarName(const ListRecord& list)
{
    return sidebarName(list.title, list.isInbox);
}

std::optional<QString> emoji(const ListRecord& list)
{
    return emoji(list.title, list.isInbox);
}

} // namespace tf::ListTitle

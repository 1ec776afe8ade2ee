#pragma once

#include <QString>

#include <optional>

namespace tf {

struct ListRecord;

// A list title may start with an emoji that the interface shows as the
// list's icon; the rest is the list's name.
namespace ListTitle {

struct Parts {
    std::optional<QString> emoji;
    QString name;
    friend bool operator==(const Parts&, const Parts&) = default;
};

// Whether one character (a grapheme cluster) is an emoji.
bool isEmoji(const QString& character);
Parts split(const QString& title);

// The names a list shows, from its title and inbox flag.
QString displayName(const QString& title, bool isInbox);
QString sidebarName(const QString& title, bool isInbox);
std::optional<QString> emoji(const QString& title, bool isInbox);
QString symbol();

// The same for a list record: `displayName`, `sidebarName`, `emoji`.
QString displayName(const ListRecord& list);
QString sidebarName(const ListRecord& list);
std::optional<QString> emoji(const ListRecord& list);

} // namespace ListTitle

} // namespace tf

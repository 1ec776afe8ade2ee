#pragma once

#include "core/present/MemberName.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>

namespace tf {

class Store;

namespace present {

// The names the comment field of a list can mention: the people with
// accepted access, without `me`, users with a name, each name once.
// Throws the database's error.
QStringList mentionNames(const Store& store, const QString& listID, const QString& me);
// The same names, each with how its first holder is shown: agents with their
// owner's word. A person whose row cannot be read again is left out; an
// owner that cannot be read leaves the agent without one. Throws the
// database's error of the walk's own reads.
std::map<QString, MemberName> mentionMembers(const Store& store, const QString& listID, const QString& me);

struct MentionedTitle {
    QString title;
    std::optional<QString> assigneeID;

    bool operator==(const MentionedTitle&) const = default;
};

// The title to store and the person to assign for a typed to-do title that
// mentions someone with access to the list (the signed-in person and agents
// too). A title without "@" reads nothing. Throws the database's error.
MentionedTitle mention(Store& store, const QString& title, const QString& listID);

} // namespace present
} // namespace tf

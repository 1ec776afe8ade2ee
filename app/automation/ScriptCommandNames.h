#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tf::app {

// The names of a script's commands, by the part of the window they act on.
// A name is matched exactly: case and every character count.
namespace ScriptCommandNames {

enum class Family {
    page,
    rows,
    addField,
    sidebar,
    detail,
    due,
    sharing,
    capture,
    settings,
    keyboard,
};

// The family of a command name; none for a name that is no command.
std::optional<Family> family(const QString& name);

// Every name of one family, in table order.
const QStringList& names(Family family);
// Every name of every family.
QStringList all();

} // namespace ScriptCommandNames
} // namespace tf::app

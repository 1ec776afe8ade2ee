/*
 * Maps names to child entry points in one table and picks the one the environment variable names.
 */
#include "testing/ChildProcess.h"

#include <QByteArray>
#include <QtGlobal>

#include <map>
#include <string>

namespace tf::testing {

namespace {

// Filled by static initialisers, so made at its first use.
std::map<std::string, ChildMain>& children()
{
    static std::map<std::string, ChildMain> registered;
    return registered;
}

} // namespace

bool registerChild(const char* name, ChildMain main)
{
    // The first registration of a name stays; a duplicate changes nothing and returns false.
    return children().emplace(name, main).second;
}

ChildMain childToRun()
{
    const QByteArray name = qgetenv(childVariable);
    // An unset variable reads as empty too.
    if (name.isEmpty())
        return nullptr;
    const auto found = children().find(name.toStdString());
    return found == children().end() ? nullptr : found->second;
}

} // namespace tf::testing

/*
 * Looks the note up at each call, so it follows the translator installed at that moment.
 */
#include "core/present/LinkCandidates.h"

#include <QCoreApplication>

namespace tf {

QString LinkCandidates::otherListsNote()
{
    return QCoreApplication::translate("LinkCandidates",
        "People in this list who can't see the other list will see that there's a link, not what it's to.");
}

} // namespace tf

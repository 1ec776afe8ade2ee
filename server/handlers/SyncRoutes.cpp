/*
 * Puts the route groups of the sync API on one router by calling each module's add in turn. Some
 * groups also receive a topic closer built from the socket hub; the others need only the router.
 */
#include "server/handlers/SyncRoutes.h"

#include "server/handlers/BlockRoutes.h"
#include "server/handlers/CalendarFeed.h"
#include "server/handlers/DiagnosticReports.h"
#include "server/handlers/ExportRoute.h"
#include "server/handlers/FileRoutes.h"
#include "server/handlers/InviteLinks.h"
#include "server/handlers/ListDuplicate.h"
#include "server/handlers/ListMoves.h"
#include "server/handlers/MailInAddress.h"
#include "server/handlers/HistoryRoutes.h"
#include "server/handlers/ImportRoutes.h"
#include "server/handlers/RecordRoutes.h"
#include "server/handlers/TipJar.h"
#include "server/handlers/WalkRoutes.h"
#include "server/socket/QueuedTopicCloser.h"

namespace tf::server::SyncRoutes {

void add(Router& v1, SocketHub& hub)
{
    // Made once and handed to each group that takes it, so their topic closes all go through the
    // same hub.
    const TopicCloser close = queuedTopicCloser(hub);
    RecordRoutes::add(v1, close);
    BlockRoutes::add(v1, close);
    InviteLinks::add(v1, close);
    ListMoves::add(v1, close);
    FileRoutes::add(v1, close);
    WalkRoutes::add(v1);
    ExportRoute::add(v1);
    HistoryRoutes::add(v1, close);
    // Whole-list and account-wide requests.
    ListDuplicate::add(v1);
    DiagnosticReports::add(v1);
    MailInAddress::add(v1);
    TipJar::add(v1);
    CalendarFeed::add(v1);
    ImportRoutes::add(v1);
}

} // namespace tf::server::SyncRoutes

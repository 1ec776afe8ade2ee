/*
 * Builds the ordered list of named migration steps and runs it on a database. A step is a callable
 * that takes a Handle and comes from the part that owns the tables; together() folds several of
 * them into one, so that they share one name. Order matters, because later steps work on what
 * earlier ones made.
 */
#include "server/ServerSchema.h"

#include "server/auth/AgentSignIns.h"
#include "server/auth/Connections.h"
#include "server/auth/Devices.h"
#include "server/auth/LinkedIdentities.h"
#include "server/auth/SecurityEvents.h"
#include "server/auth/SignInCodes.h"
#include "server/handlers/AgentConnectPages.h"
#include "server/handlers/BlockRoutes.h"
#include "server/handlers/CalendarFeed.h"
#include "server/handlers/EmailLinks.h"
#include "server/handlers/InviteLinks.h"
#include "server/handlers/ListDuplicate.h"
#include "server/handlers/WebSignIn.h"
#include "server/model/AccountEmails.h"
#include "server/model/AgentClaims.h"
#include "server/model/Agents.h"
#include "server/model/Avatars.h"
#include "server/model/HistoryLog.h"
#include "server/model/IdRegistry.h"
#include "server/model/Tombstones.h"
#include "server/records/RecordCascade.h"
#include "server/records/UnfinishedWork.h"
#include "server/store/MembershipRises.h"
#include "server/store/RecordStore.h"
#include "server/store/RootRises.h"

#include <vector>

namespace tf::server::ServerSchema {

namespace {

// One step made of several parts' tables, in the order given.
sql::Migrator::Step together(std::vector<sql::Migrator::Step> parts)
{
    // The closure owns the parts, since the step runs after together() has returned. If a part
    // throws, those after it do not run.
    return [parts = std::move(parts)](sql::Handle& h) {
        for (const sql::Migrator::Step& part : parts)
            part(h);
    };
}

} // namespace

// A step that has shipped keeps its name and its tables: a database that
// recorded it never runs it again.
sql::Migrator migrator()
{
    // The text of a name is what identifies a step, so a changed name would count as a step not
    // yet applied. The number in it is no index: two steps begin with v1 and none with v10.
    sql::Migrator migrator;
    migrator.add(QStringLiteral("v1 records"), RecordStore::createTables);
    migrator.add(QStringLiteral("v1 server tables"),
        together({IdRegistry::createTables, Tombstones::createTables, Devices::createTables, SignInCodes::createTables}));
    migrator.add(QStringLiteral("v2 reports"), BlockRoutes::createTables);
    migrator.add(QStringLiteral("v3 security events"), SecurityEvents::createTables);
    migrator.add(QStringLiteral("v4 invite links"), InviteLinks::createTables);
    migrator.add(QStringLiteral("v5 history"), HistoryLog::createTables);
    migrator.add(QStringLiteral("v6 avatars"), Avatars::createTables);
    migrator.add(QStringLiteral("v7 account emails"),
        together({AccountEmails::createTables, EmailLinks::createTables, LinkedIdentities::createTables,
            WebSignIn::createTables}));
    // Has to stay behind v5, which makes the tables of HistoryLog.
    migrator.add(QStringLiteral("v8 comments by to-do"), HistoryLog::indexComments);
    migrator.add(QStringLiteral("v9 list copies, calendar feeds"),
        together({ListDuplicate::createTables, CalendarFeed::createTables}));
    migrator.add(QStringLiteral("v11 rows by to-do"), RecordCascade::indexByTask);
    migrator.add(QStringLiteral("v12 agents, connections, claims, agent sign-ins"), together({Agents::createTables, Connections::createTables, AgentClaims::createTables, AgentSignIns::createTables,
            AgentConnectPages::createTables}));
    migrator.add(QStringLiteral("v13 long work"), UnfinishedWork::createTables);
    // Works on tables from v1 and v5 that may already be full, so the rows have to be carried over
    // with their values unchanged.
    migrator.add(QStringLiteral("v14 fewer pages a write"),
        together({IdRegistry::keyById, HistoryLog::keepFewerPages, RecordStore::keepMembershipsByList}));
    // Meets the memberships in the form v14 leaves them, so the two cannot change places.
    migrator.add(QStringLiteral("v15 memberships rise with their list"), MembershipRises::createColumns);
    migrator.add(QStringLiteral("v16 roots rise with their lists"), RootRises::createColumns);
    return migrator;
}

// The list is built anew for each call; what the database has recorded decides which of its steps
// run.
void migrate(sql::Database& db)
{
    migrator().run(db);
}

} // namespace tf::server::ServerSchema

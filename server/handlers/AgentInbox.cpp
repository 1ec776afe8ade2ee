/*
 * Works out an agent's queue afresh from the stored records at each call. Gatherer makes two
 * passes, one over the tasks assigned to the agent and one over the comments in lists it reads,
 * and both append to the same vector, which is then sorted by arrival time and stripped to its
 * JSON fields. Nothing is written here: an item leaves the queue when a claim, a completed task or
 * the agent's own later comment makes a pass skip it.
 */
#include "server/handlers/AgentInbox.h"

#include "platform/sql/Handle.h"
#include "server/api/ApiCall.h"
#include "server/model/Access.h"
#include "server/model/AgentClaims.h"
#include "server/model/Accounts.h"
#include "server/store/RecordStore.h"

#include <algorithm>

namespace tf::server::AgentInbox {

namespace {

const QString kTaskId = QStringLiteral("task_id");
const QString kCreatedAt = QStringLiteral("created_at");

// Times are compared as text, which gives the order in time as long as all of them are stored in
// one format. The time isn't part of the fields sent out.
struct Item {
    QString at; // when the work arrived, for the order
    JSONValue::Object fields;
};

// Lists the agent reads: its accepted list memberships and the lists of
// its accepted folder memberships.
QStringList readLists(ApiCall& call, const QString& agentId)
{
    QStringList out;
    // UNION drops duplicates, so a list the agent reaches both directly and through a folder is
    // named once.
    for (const sql::Row& row : call.h.query(
             QStringLiteral("SELECT list_id AS id FROM list_memberships WHERE user_id = ? AND status = 'accepted'"
                            " UNION SELECT l.id FROM lists l JOIN folder_memberships f ON f.shared_folder_id = l.shared_folder_id"
                            " WHERE f.user_id = ? AND f.status = 'accepted'"),
             {agentId, agentId}))
        out << row.text(QStringLiteral("id"));
    return out;
}

// Keeps references to the call and the agent, so it must not outlive either; waiting uses it as a
// local.
class Gatherer {
public:
    Gatherer(ApiCall& call, const Agents::Agent& agent) : call_(call), agent_(agent), store_(call.h), access_(call.h) {}

    // Any setting other than "anyone" counts as the owner alone.
    bool picksUpFrom(const QString& userId) const
    {
        return agent_.pickupFrom == QLatin1String("anyone") || userId == agent_.ownerId;
    }

    bool reads(const StoredRow& task) { return Access::readsList(access_, task.text(QStringLiteral("list_id")), agent_.id); }

    Item item(const StoredRow& task, const QString& trigger, const QString& at, const QString& reason)
    {
        Item out{at, {{kTaskId, task.id}, {QStringLiteral("title"), task.value(QStringLiteral("title"))},
                         {QStringLiteral("trigger"), trigger}, {QStringLiteral("reason"), reason}}};
        // The list title and session_url are left out, not set to null, when there is nothing to
        // show.
        if (auto list = store_.fetch(RecordKinds::list(), task.text(QStringLiteral("list_id"))))
            out.fields[QStringLiteral("list")] = list->value(QStringLiteral("title"));
        if (auto session = AgentClaims::latestSession(call_.h, task.id))
            out.fields[QStringLiteral("session_url")] = *session;
        return out;
    }

    void assigned(std::vector<Item>& out)
    {
        for (const StoredRow& task : store_.where(RecordKinds::task(), QStringLiteral("assignee_id"), agent_.id)) {
            const QString by = task.text(QStringLiteral("assigned_by_id"));
            // Compared with true, so a task where either field is null or absent counts as open
            // and unclaimed. Being the assignee isn't enough: the agent must still be able to read
            // the list.
            if (task.value(QStringLiteral("completed")) == JSONValue(true) || task.value(QStringLiteral("agent_claimed")) == JSONValue(true)
                || !picksUpFrom(by) || !reads(task))
                continue;
            out.push_back(item(task, QStringLiteral("assigned"), task.text(QStringLiteral("assigned_at")),
                QStringLiteral("Assigned by %1").arg(Accounts::nameOf(call_.h, by))));
        }
    }

    void mentioned(std::vector<Item>& out)
    {
        const QString mention = QLatin1Char('@') + Accounts::nameOf(call_.h, agent_.id);
        std::map<QString, QString> ownLast; // to-do → the agent's latest comment there
        std::vector<StoredRow> mentions;
        // Mentions are collected first and judged afterwards, because the agent's latest comment
        // on a task is known just when all comments have been seen.
        for (const StoredRow& c : store_.whereAny(*RecordKinds::byType(QStringLiteral("comment")), QStringLiteral("list_id"), readLists(call_, agent_.id))) {
            const QString author = c.text(QStringLiteral("author_id"));
            if (author == agent_.id) {
                QString& last = ownLast[c.text(kTaskId)];
                last = std::max(last, c.text(kCreatedAt));
            } else if (picksUpFrom(author) && c.text(QStringLiteral("text")).contains(mention, Qt::CaseInsensitive)) {
                mentions.push_back(c);
            }
        }
        for (const StoredRow& c : mentions) {
            const QString taskId = c.text(kTaskId);
            const QString trigger = QStringLiteral("comment:") + c.id;
            auto task = store_.fetch(RecordKinds::task(), taskId);
            // If the agent last commented at 10:00, a mention from 09:50 or from 10:00 itself is
            // dropped and one from 10:05 stays. Where it never commented, the map gives an empty
            // string, which sorts before any time, so the mention passes. The claim is looked up
            // by comment, so two mentions on one task are claimed separately.
            if (!task || c.text(kCreatedAt) <= ownLast[taskId] || AgentClaims::exists(call_.h, agent_.id, taskId, trigger)
                || !reads(*task))
                continue;
            const QString author = Accounts::nameOf(call_.h, c.text(QStringLiteral("author_id")));
            Item it = item(*task, trigger, c.text(kCreatedAt), QStringLiteral("Mentioned by %1").arg(author));
            it.fields[QStringLiteral("comment")] = JSONValue::object(
                {{QStringLiteral("text"), c.value(QStringLiteral("text"))}, {QStringLiteral("author"), author}, {QStringLiteral("id"), c.id}});
            out.push_back(std::move(it));
        }
    }

private:
    ApiCall& call_;
    const Agents::Agent& agent_;
    RecordStore store_;
    AccessData access_;
};

} // namespace

JSONValue::Array waiting(ApiCall& call, const Agents::Agent& agent)
{
    std::vector<Item> items;
    Gatherer gather(call, agent);
    gather.assigned(items);
    gather.mentioned(items);
    // A stable sort keeps an assignment ahead of a mention with the same time, since assigned ran
    // first.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.at < b.at; });
    JSONValue::Array out;
    for (Item& it : items)
        out.push_back(JSONValue(std::move(it.fields)));
    return out;
}

} // namespace tf::server::AgentInbox

/*
 * Keeps notification traffic in memory, where a test can set and read it through public fields. A
 * request passed to add() goes both to a log, added, and to pending, a map by identifier that
 * remove() and removeAll() shrink. The authorization calls answer straight from status and answer,
 * so a granted request leaves status as it was.
 */
#pragma once

// Test code only: a notification centre that records every call and shows
// nothing; a test clicks by calling click().

#include "platform/notifications/NotificationCenter.h"

#include <algorithm>
#include <map>
#include <vector>

namespace tf::testing {

class FakeNotificationCenter final : public NotificationCenter {
public:
    Authorization status = Authorization::authorized;
    bool answer = true;
    int authorizationRequests = 0;
    int removeAllCalls = 0;
    // Every remove() call's identifiers, in call order.
    std::vector<QStringList> removals;
    std::vector<NotificationRequest> added;
    std::map<QString, NotificationRequest> pending;
    NotificationCenter::Delegate* delegate = nullptr;

    void setDelegate(Delegate* d) override { delegate = d; }
    QCoro::Task<Authorization> authorization() override { co_return status; }
    QCoro::Task<bool> requestAuthorization() override
    {
        ++authorizationRequests;
        co_return answer;
    }
    std::vector<NotificationRequest> pendingRequests() const override
    {
        std::vector<NotificationRequest> requests;
        // The map is ordered by identifier, so the requests come back in that order and not in the
        // order they were added.
        for (const auto& [identifier, request] : pending)
            requests.push_back(request);
        return requests;
    }
    void add(NotificationRequest request) override
    {
        // Copied first, because the next line moves the request away. Adding "a" twice leaves two
        // entries here but one in pending, the later.
        added.push_back(request);
        pending.insert_or_assign(request.identifier, std::move(request));
    }
    void remove(const QStringList& identifiers) override
    {
        removals.push_back(identifiers);
        for (const QString& identifier : identifiers)
            pending.erase(identifier);
    }
    void removeAll() override
    {
        ++removeAllCalls;
        pending.clear();
    }

    // Identifiers removed over all calls, sorted.
    QStringList removedIdentifiers() const
    {
        QStringList all;
        for (const QStringList& call : removals)
            all += call;
        // Repeats stay: remove({"b", "a"}) and then remove({"a"}) give a, a, b. Identifiers that
        // were not pending are listed too; removeAll() adds none.
        all.sort();
        return all;
    }
    // Keeps pending and both call counters; just the logs of add() and remove() start again.
    void forget()
    {
        added.clear();
        removals.clear();
    }
    void click(const QVariantMap& userInfo)
    {
        if (delegate)
            delegate->didReceive(userInfo);
    }
};

} // namespace tf::testing

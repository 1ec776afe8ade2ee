#pragma once

// Server objects for the push tests (test code only).

#include "testing/sync/SyncEngineFixture.h"

namespace tf::testing {

// The server's copy of a to-do in list "l1", as a push reply carries it.
inline JSONValue taskObject(const QString& id, std::int64_t revision, const QString& title)
{
    TaskRecord task = makeTask(id, QStringLiteral("l1"), revision);
    task.title = title;
    JSONValue::Object object = task.json();
    object[QStringLiteral("type")] = JSONValue(QStringLiteral("task"));
    return JSONValue(object);
}

} // namespace tf::testing

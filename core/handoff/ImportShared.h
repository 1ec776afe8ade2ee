#pragma once

#include "core/handoff/SharedInbox.h"
#include "core/model/records/RecordTypes.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>
#include <vector>

namespace tf {

class SyncEngine;

// What one import run did: the to-dos of the items it finished, in import
// order, and the items it had to leave with the reason.
struct ImportResult {
    struct Failure {
        QString itemID;
        // The error as logs want it, and the sentence the user is shown.
        QString message;
        QString words;
    };
    std::vector<TaskRecord> tasks;
    std::vector<Failure> failures;
};

// Turns the waiting items of the engine's user into to-dos of the local
// database, each with its link, page text and snapshot, and deletes their
// files. Every step checks whether its effect is already there, so a run
// cut short completes an item later without doubling anything. A failing
// item keeps its files and the run goes on. Snapshot copies go into
// `copies`, a private folder that lives until their upload.
ImportResult importShared(SyncEngine& engine, const QString& into, const std::optional<QString>& base,
    const QString& copies);

// Fills the links of these to-dos that lack a title or description from
// their pages, one link at a time; never fails.
QCoro::Task<void> describeLinks(SyncEngine& engine, std::vector<TaskRecord> tasks);

} // namespace tf

#pragma once

#include "app/shell/Selection.h"
#include "core/model/records/RecordTypes.h"
#include "core/present/AgentsList.h"
#include "core/present/Grouping.h"
#include "core/present/ItemFilter.h"

#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace tf {
class Clock;
class Store;
} // namespace tf

namespace tf::app {

// What a window's selection shows, what it is called and how it is filtered
// and grouped: the answers every pane asks the window model for. The
// choices of filter, grouping and agents scope belong to the window; a
// setter that really changes one runs `changed`, which the model turns into
// its store-change signal. Reads go to the store on every call and fail
// quietly into empty answers.
class SelectionContents {
public:
    struct Shown {
        std::vector<TaskRecord> open;
        // Newest completion first.
        std::vector<TaskRecord> done;
        bool operator==(const Shown&) const = default;
    };

    // Hits a search with words shows at most.
    static constexpr std::int64_t searchLimit = 50;

    SelectionContents(const Store& store, const Clock& clock, QString userID, std::function<void()> changed);

    Shown shownTasks(const std::optional<Selection>& selection) const;
    // A plain list's to-dos, as read in its order, into open and done, as
    // shownTasks parts them.
    static Shown parted(std::vector<TaskRecord> tasks);
    QString selectionTitle(const std::optional<Selection>& selection) const;
    // "Me" for the signed-in user, the stored name, else "Someone"; empty
    // for none.
    QString userName(const std::optional<QString>& userID) const;
    std::optional<TaskRecord> task(const QString& id) const;
    Grouping grouping(const std::optional<Selection>& selection) const;

    const ItemFilter& itemFilter() const { return itemFilter_; }
    void setItemFilter(const ItemFilter& filter);
    // Chosen groupings by place key.
    const std::map<QString, Grouping>& groupings() const { return groupings_; }
    void setGroupings(const std::map<QString, Grouping>& groupings);
    AgentsList::Scope agentsScope() const { return agentsScope_; }
    void setAgentsScope(AgentsList::Scope scope);

    static QString smartListTitle(SmartList list);

private:
    std::vector<TaskRecord> gather(const Selection& selection) const;
    ItemFilter filterFor(const Selection& selection, const std::vector<TaskRecord>& tasks) const;
    QString invitationTitle(const QString& membershipID) const;
    QString today() const;

    const Store& store_;
    const Clock& clock_;
    QString userID_;
    std::function<void()> changed_;
    ItemFilter itemFilter_ = ItemFilter::all();
    std::map<QString, Grouping> groupings_;
    AgentsList::Scope agentsScope_ = AgentsList::Scope::mine;
};

} // namespace tf::app

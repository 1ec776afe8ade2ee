#pragma once

#include "app/automation/facts/window/StoredTasks.h"
#include "app/automation/facts/report/TaskRowFacts.h"
#include "app/automation/facts/report/TitleMeasure.h"

#include <QFontMetricsF>
#include <QHash>
#include <QString>
#include <QStringView>

#include <optional>

namespace tf {
struct TaskRowContent;
} // namespace tf

namespace tf::app {

class AppModel;

// A to-do row's facts worked out from its content and the cell's geometry
// rules, without a view: what a view made for the row would show. Where
// only a laid-out view can tell, there is no answer and the caller asks
// one: a title that may not fit beside its tags, a strike still being
// drawn, a face that may have its picture, a title the text engine reads
// differently. Made once per report, for one look. Main thread only.
class RecordRowFacts {
public:
    // Each row's stored to-do read afresh.
    explicit RecordRowFacts(AppModel& model);
    // The stored to-dos from `stored`, which must outlive this; without
    // one "completed" stays false, for the caller to fill.
    RecordRowFacts(AppModel& model, const StoredTasks* stored);

    RecordRowFacts(const RecordRowFacts&) = delete;
    RecordRowFacts& operator=(const RecordRowFacts&) = delete;

    // Whether a row's view reads the title back as it is.
    static bool readsBackAsIs(QStringView title);

    // The facts of the row at `index`, in a cell `width` wide.
    std::optional<TaskRowFacts> of(const TaskRowContent& row, int index, bool hidden, int width) const;
    // The same for a row whose title is known to read back as it is.
    std::optional<TaskRowFacts> ofReadable(const TaskRowContent& row, int index, bool hidden, int width) const;

private:
    // A shown due date: its text, and the indicator's name with it.
    struct Due {
        QString text;
        QString accessory;
    };
    // What a due text is worked out from.
    struct DueKey {
        QString dueDate;
        QString today;
        std::optional<QString> listDay;
        bool repeats = false;
        bool operator==(const DueKey&) const = default;
    };
    friend size_t qHash(const DueKey& key, size_t seed);

    std::optional<QString> assignee(const TaskRowContent& row) const;
    std::optional<Due> dueText(const TaskRowContent& row) const;
    bool titleFits(const TaskRowContent& row, const std::optional<Due>& due, int width) const;
    bool someoneHasOpen(const QString& taskID) const;
    QStringList accessories(const TaskRowContent& row, const std::optional<Due>& due) const;

    AppModel& model_;
    // Where the caller gives none, this one reads each row's to-do.
    std::optional<StoredTasks> ownStored_;
    const StoredTasks* stored_;
    // A struck title draws its tags in its own ink; they count as themed
    // only where that ink is the link colour.
    bool struckTagsThemed_;
    TitleMeasure title_;
    QFontMetricsF due_;
    // The due texts worked out, by what they are made of: a long list
    // shows few distinct ones.
    mutable QHash<DueKey, std::optional<Due>> dueTexts_;
};

} // namespace tf::app

#pragma once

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
    explicit RecordRowFacts(AppModel& model);

    // Whether a row's view reads the title back as it is.
    static bool readsBackAsIs(QStringView title);

    // The facts of the row at `index`, in a cell `width` wide.
    std::optional<TaskRowFacts> of(const TaskRowContent& row, int index, bool hidden, int width) const;

private:
    std::optional<QString> assignee(const TaskRowContent& row) const;
    std::optional<QString> dueText(const TaskRowContent& row) const;
    bool titleFits(const TaskRowContent& row, const std::optional<QString>& due, int width) const;
    bool someoneHasOpen(const QString& taskID) const;
    QStringList accessories(const TaskRowContent& row, const std::optional<QString>& due) const;

    AppModel& model_;
    // A struck title draws its tags in its own ink; they count as themed
    // only where that ink is the link colour.
    bool struckTagsThemed_;
    TitleMeasure title_;
    QFontMetricsF due_;
    // The due texts worked out, by what they are made of: a long list
    // shows few distinct ones.
    mutable QHash<QString, std::optional<QString>> dueTexts_;
};

} // namespace tf::app

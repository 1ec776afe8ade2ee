#include "app/automation/facts/report/RecordRowFacts.h"

#include "app/shell/AppModel.h"
#include "app/shell/Palette.h"
#include "app/shell/ThemeColor.h"
#include "app/tasks/cells/TaskCell.h"
#include "app/views/Hashtags.h"
#include "core/present/TaskRowContent.h"
#include "core/store/Store.h"
#include "platform/error/TfError.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace tf::app {

namespace {

// A title's line lays out up to two pixels wider than its font measures
// it, and a label asks a pixel more than that.
constexpr double measureSlack = 4;

// Characters the title's text document turns into others or into breaks.
bool readBackAltered(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
    case u'\r':
    case 0x00A0:
    case 0x2028:
    case 0x2029:
    case 0xFDD0:
    case 0xFDD1:
        return true;
    default:
        return false;
    }
}

bool hasControls(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x20; });
}

int tagCount(const QString& title)
{
    // Every tag starts with "#"; a title without one needs no pattern.
    return title.contains(QLatin1Char('#')) ? static_cast<int>(hashtagRanges(title).size()) : 0;
}

// The chip shows the count; a count past an int reads back as none.
int linkChip(std::int64_t links)
{
    if (links <= 0) {
        return 0;
    }
    return links > std::numeric_limits<int>::max() ? -1 : static_cast<int>(links);
}

} // namespace

RecordRowFacts::RecordRowFacts(AppModel& model)
    : RecordRowFacts(model, nullptr)
{
    stored_ = &ownStored_.emplace(model);
}

RecordRowFacts::RecordRowFacts(AppModel& model, const StoredTasks* stored)
    : model_(model),
      stored_(stored),
      struckTagsThemed_(themeColor(model.palette().colors.fgTertiary) == themeColor(model.palette().colors.link)),
      title_(TaskCell::titleFont(model.palette())),
      due_(TaskCell::dueFont(model.palette()))
{
}

bool RecordRowFacts::readsBackAsIs(QStringView title)
{
    for (const QChar c : title) {
        // From the space up to the no-break space every character reads back as itself.
        if ((c.unicode() < 0x20 || c.unicode() >= 0xA0) && readBackAltered(c)) {
            return false;
        }
    }
    return true;
}

std::optional<TaskRowFacts> RecordRowFacts::of(const TaskRowContent& row, int index, bool hidden, int width) const
{
    if (!readsBackAsIs(row.task.title)) {
        return std::nullopt;
    }
    return ofReadable(row, index, hidden, width);
}

std::optional<TaskRowFacts> RecordRowFacts::ofReadable(
    const TaskRowContent& row, int index, bool hidden, int width) const
{
    const QString& title = row.task.title;
    // A row being ticked may still draw its title unstruck.
    if (row.state.completing && row.state.struck) {
        return std::nullopt;
    }
    const std::optional<QString> face = assignee(row);
    if (!face) {
        return std::nullopt;
    }
    const std::optional<Due> due = dueText(row);
    TaskRowFacts facts;
    facts.tags = tagCount(title);
    facts.tagsInTheme = facts.tags == 0 || !row.state.struck || struckTagsThemed_;
    if (facts.tags > 0 && !row.state.struck) {
        if (!titleFits(row, due, width)) {
            return std::nullopt;
        }
        // A whole title shows every tag.
        facts.tagTargets = facts.tags;
    }
    facts.checkbox = row.state.checked;
    facts.struck = row.state.struck && !title.isEmpty();
    facts.completed = stored_ && stored_->completed(row.task.id);
    facts.links = linkChip(row.links);
    if (row.agent) {
        facts.agent = row.agent->label;
        facts.agentStatus = row.agent->status ? row.agent->status->rawValue() : QString();
    }
    facts.assignee = *face;
    facts.index = index;
    facts.hidden = hidden;
    facts.accessories = accessories(row, due);
    return facts;
}

std::optional<QString> RecordRowFacts::assignee(const TaskRowContent& row) const
{
    if (!row.task.assigneeID) {
        return QString();
    }
    if (row.agent) {
        return QStringLiteral("agent");
    }
    // A person with a picture may have it at hand; the view knows. So does
    // it for a person that cannot be read.
    try {
        const std::optional<UserRecord> user = model_.store().fetch<UserRecord>(*row.task.assigneeID);
        if (user && user->avatarKey) {
            return std::nullopt;
        }
    } catch (const TfError&) {
        return std::nullopt;
    }
    return QStringLiteral("initials");
}

size_t qHash(const RecordRowFacts::DueKey& key, size_t seed)
{
    return qHashMulti(seed, key.dueDate, key.today, key.listDay.value_or(QString()), key.repeats);
}

std::optional<RecordRowFacts::Due> RecordRowFacts::dueText(const TaskRowContent& row) const
{
    if (!row.task.dueDate || !row.state.showsDue) {
        return std::nullopt;
    }
    DueKey key{*row.task.dueDate, row.today, row.listDay, row.repeats()};
    if (const auto found = dueTexts_.constFind(key); found != dueTexts_.cend()) {
        return *found;
    }
    std::optional<Due> due;
    if (std::optional<QString> text = row.dueText()) {
        due = Due{*text, QStringLiteral("date: ") + *text};
    }
    return *dueTexts_.insert(std::move(key), std::move(due));
}

bool RecordRowFacts::titleFits(const TaskRowContent& row, const std::optional<Due>& due, int width) const
{
    // Only the due text and the face are measured here; a row with other
    // indicators, or a title with tabs, is measured laid out.
    const QString& title = row.task.title;
    if (row.subtasksTotal > 0 || row.links > 0 || row.comments > 0 || someoneHasOpen(row.task.id)
        || hasControls(title)) {
        return false;
    }
    std::vector<int> widths;
    if (due) {
        widths.push_back(static_cast<int>(std::ceil(due_.horizontalAdvance(due->text) + measureSlack)));
    }
    if (row.task.assigneeID) {
        widths.push_back(TaskCell::assigneeSide);
    }
    return title_.fits(title, measureSlack, TaskCell::titleRoom(width, widths));
}

bool RecordRowFacts::someoneHasOpen(const QString& taskID) const
{
    const std::vector<ListPresence::Person>& present = model_.present();
    return std::any_of(present.cbegin(), present.cend(), [&](const ListPresence::Person& person) {
        return person.open == taskID;
    });
}

QStringList RecordRowFacts::accessories(const TaskRowContent& row, const std::optional<Due>& due) const
{
    // Right to left from the star: face, due text, comments, links,
    // subtasks, who has it open.
    QStringList shown;
    if (someoneHasOpen(row.task.id)) {
        shown << QStringLiteral("here");
    }
    if (row.subtasksTotal > 0) {
        shown << QStringLiteral("subtasks");
    }
    if (row.links > 0) {
        shown << QStringLiteral("links");
    }
    if (row.comments > 0) {
        shown << QStringLiteral("comments");
    }
    if (due) {
        shown << due->accessory;
    }
    if (row.task.assigneeID) {
        shown << QStringLiteral("assignee");
    }
    return shown;
}

} // namespace tf::app

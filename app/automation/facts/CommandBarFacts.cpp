/*
 * Describes the open command bar as one flat JSON object read from the live panel. The panel, its
 * visibility, its table and its card are checked before anything else, so the code after that can
 * use them freely. The ids, the labels and the row count come from the same list of shown results
 * and match by index, while the section titles are picked out of the panel's rows.
 */
#include "app/automation/facts/CommandBarFacts.h"

#include "app/window/commandbar/CommandBarPanel.h"
#include "app/views/controls/CardView.h"
#include "kit/actions/FloatingPanel.h"
#include "kit/actions/Scrim.h"
#include "kit/tables/RowTable.h"

#include <QJsonArray>
#include <QScrollBar>

#include <cmath>
#include <variant>

namespace tf::app {

namespace {

// Within this, two heights are the same.
constexpr double slack = 2;

QJsonArray sections(const CommandBarPanel& panel)
{
    QJsonArray out;
    for (const CommandBarPanel::Row& row : panel.rows()) {
        // A row is a variant; get_if gives null for one that is no header, and it is passed over.
        if (const auto* header = std::get_if<CommandBarPanel::Header>(&row)) {
            out.append(header->title);
        }
    }
    return out;
}

QJsonArray ids(const CommandBarPanel& panel)
{
    QJsonArray out;
    for (const CommandSearch::Result& result : panel.shown()) {
        out.append(result.id());
    }
    return out;
}

QJsonArray labels(const CommandBarPanel& panel)
{
    QJsonArray out;
    for (const CommandSearch::Result& result : panel.shown()) {
        out.append(panel.parts(result).text);
    }
    return out;
}

// The height of everything the table holds, scrolled out of sight or not.
int documentHeight(const kit::RowTable& table)
{
    // The scroll bar's maximum is how far the content can move: 120 with a viewport 300 high makes
    // 420.
    return table.verticalScrollBar()->maximum() + table.viewport()->height();
}

// The floating panel and its scrim may each be missing, which counts as not showing.
bool scrimShows(const CommandBarPanel& panel)
{
    const kit::FloatingPanel* floating = panel.floating();
    return floating && floating->scrim() && floating->scrim()->isVisible();
}

} // namespace

QJsonValue commandBarFacts(MainWindowController&)
{
    return CommandBarFacts::of(CommandBarPanel::current());
}

QJsonObject CommandBarFacts::of(const CommandBarPanel* panel)
{
    if (!panel || !panel->isVisible() || !panel->table() || !panel->card()) {
        return QJsonObject{{QStringLiteral("open"), false}};
    }
    const kit::RowTable& table = *panel->table();
    // No results count as fitting whatever the heights. Otherwise the difference must stay below
    // the slack: rows of 200 fit a table of 201, but not one of 202.
    const bool fits = panel->shown().empty() || std::abs(table.height() - panel->rowsHeight()) < slack;
    // Without a drill the value is the empty text, so an open bar has the same keys in every
    // state.
    return QJsonObject{
        {QStringLiteral("open"), true},
        {QStringLiteral("rows"), int(panel->shown().size())},
        {QStringLiteral("height"), double(panel->card()->height())},
        {QStringLiteral("width"), double(panel->card()->width())},
        {QStringLiteral("chosen"), panel->chosen()},
        {QStringLiteral("scrim"), scrimShows(*panel)},
        {QStringLiteral("row_height"), double(CommandBarPanel::resultHeight)},
        {QStringLiteral("sections"), sections(*panel)},
        {QStringLiteral("fits"), fits},
        {QStringLiteral("drill"), panel->drill().value_or(QString())},
        {QStringLiteral("ids"), ids(*panel)},
        {QStringLiteral("labels"), labels(*panel)},
        {QStringLiteral("scrolls"), documentHeight(table) - table.height() > slack},
    };
}

} // namespace tf::app

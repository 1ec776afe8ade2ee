/*
 * Gathers the detail pane's part of the report into one JSON object. The keys that need no pane
 * controller are written first; the others are read from the controller, or get empty values when
 * there is none, so both ways give the same nine keys. The helpers turn the pane's pairs into
 * objects, and read related titles from the store and window flags from the registry.
 */
#include "app/automation/facts/report/ReportDetailFacts.h"

#include "app/automation/windows/WindowRegistry.h"
#include "app/automation/facts/probes/LayoutProbes.h"
#include "app/automation/facts/page/PageFacts.h"
#include "app/detail/card/TaskDetailViewController.h"
#include "app/shell/AppModel.h"
#include "app/window/MainWindowController.h"
#include "core/present/ForgivingRead.h"
#include "core/present/ItemLinkStore.h"
#include "kit/actions/SplitController.h"

#include <QJsonArray>
#include <QWidget>

namespace tf::app {

namespace {

QJsonObject numbers(const TaskDetailViewController::Facts& facts)
{
    QJsonObject out;
    for (const auto& [key, value] : facts) {
        out.insert(key, value);
    }
    return out;
}

// Unlike the plain numbers above, these values are variants, so each becomes the JSON type that
// fits it.
QJsonObject values(const TaskDetailViewController::LayoutFacts& facts)
{
    QJsonObject out;
    for (const auto& [key, value] : facts) {
        out.insert(key, QJsonValue::fromVariant(value));
    }
    return out;
}

QJsonArray related(const TaskDetailViewController& detail, const AppModel& model)
{
    QJsonArray out;
    if (!detail.task()) {
        return out;
    }
    const QString id = detail.task()->id;
    // The empty vector is what orNeutral() is given to fall back on; the report then lists no
    // related titles.
    const std::vector<RelatedItem> items
        = present::orNeutral([&] { return present::relatedItems(model.store(), id); }, std::vector<RelatedItem>());
    for (const RelatedItem& item : items) {
        out.append(item.title());
    }
    return out;
}

// A detail window's title bar is the desktop's, which shows the title
// unless the window goes without a frame.
QJsonArray detailWindowTitlesHidden()
{
    QJsonArray out;
    // In the order the windows first showed, which stays the same run to run.
    for (QWidget* window : WindowRegistry::shared().windows()) {
        if (LayoutProbes::isDetailWindow(window)) {
            // One entry per detail window, true when it is frameless. The entries carry no name,
            // so only their order tells the windows apart.
            out.append(window->windowFlags().testFlag(Qt::FramelessWindowHint));
        }
    }
    return out;
}

} // namespace

QJsonObject reportDetailFacts(MainWindowController& controller)
{
    AppModel& model = controller.model();
    // Both an empty selection and one of several to-dos count as not one.
    const bool oneSelected = model.selectedTaskIDs().size() == 1;
    QJsonObject facts{{QStringLiteral("detail_open"), !controller.split().isCollapsed(MainWindowController::detailPane)},
        {QStringLiteral("detail_check_hit"), LayoutProbes::detailCheckHit(controller, oneSelected)},
        {QStringLiteral("page"), pageFacts(controller)},
        {QStringLiteral("detail_window_titles_hidden"), detailWindowTitlesHidden()}};
    TaskDetailViewController* detail = controller.detail();
    // Each key keeps the type it has with a pane, so a reader of the report need not test for a
    // missing key.
    if (!detail) {
        facts.insert(QStringLiteral("detail_axis"), QJsonObject());
        facts.insert(QStringLiteral("detail_writing"), QJsonObject());
        facts.insert(QStringLiteral("detail_latest"), QJsonObject());
        facts.insert(QStringLiteral("comment_box_height"), 0);
        facts.insert(QStringLiteral("related"), QJsonArray());
        return facts;
    }
    facts.insert(QStringLiteral("detail_axis"), oneSelected ? numbers(detail->axisFacts()) : QJsonObject());
    // The writing facts and the comment box height do not depend on how many to-dos are selected.
    facts.insert(QStringLiteral("detail_writing"), numbers(detail->writingFacts()));
    facts.insert(QStringLiteral("detail_latest"), oneSelected ? values(detail->layoutFacts()) : QJsonObject());
    facts.insert(QStringLiteral("comment_box_height"), detail->commentWellHeight());
    // Goes by the to-do the pane holds, not by the selection; without one the array is empty.
    facts.insert(QStringLiteral("related"), related(*detail, model));
    return facts;
}

} // namespace tf::app

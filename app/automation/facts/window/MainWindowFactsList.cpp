/*
 * Turns the list header and the add bar above the list into facts. addHeaderFacts passes on what
 * HeaderFacts measures, while addAddBarFacts combines the small readers here, which ask the list's
 * controller for its chips, its chip bar and its link card. Chip texts come from the choices the
 * controller says are drawn, chip looks from the buttons in the bar's layout. The link card's two
 * facts depend on the same visibility test.
 */
#include "app/automation/facts/window/MainWindowFacts.h"

#include "app/automation/facts/window/AddInk.h"
#include "app/automation/facts/window/HeaderFacts.h"
#include "app/automation/facts/probes/LayoutProbes.h"
#include "app/tasks/add/AddChipButton.h"
#include "app/shell/AppModel.h"
#include "app/tasks/add/AddLinkCardView.h"
#include "app/tasks/add/ChipMenuTitle.h"
#include "app/tasks/list/TaskListViewController.h"
#include "app/views/controls/FocusField.h"
#include "app/window/MainWindowController.h"

#include <QJsonArray>
#include <QLayout>

namespace tf::app {

namespace {

const QString checkMark = QStringLiteral("\u2713");

// A chosen chip gets the mark straight before its label: "Tomorrow" reads as "✓Tomorrow".
QJsonArray chipTexts(const TaskListViewController& tasks)
{
    QJsonArray out;
    for (const AddChoices::Chip& chip : tasks.drawnChips()) {
        const AddChipFace face = tasks.chipFace(chip);
        out.append(face.on ? checkMark + face.label : face.label);
    }
    return out;
}

QJsonArray chipLooks(const TaskListViewController& tasks)
{
    QJsonArray out;
    const QLayout* bar = tasks.chipBar() ? tasks.chipBar()->layout() : nullptr;
    // The null test sits in the loop condition, so a missing bar or layout gives an empty list.
    for (int i = 0; bar && i < bar->count(); ++i) {
        // Spacers have no widget, and other controls are no chips; the cast gives null for both
        // and they are skipped.
        if (const auto* chip = qobject_cast<const AddChipButton*>(bar->itemAt(i)->widget())) {
            out.append(LayoutProbes::chipFacts(*chip));
        }
    }
    return out;
}

bool hasMoreChoices(const TaskListViewController& tasks)
{
    const QWidget* bar = tasks.chipBar();
    return bar && bar->findChild<QWidget*>(QStringLiteral("add-more"), Qt::FindDirectChildrenOnly);
}

// The choices menu as it would open now.
QJsonArray addMenu(const TaskListViewController& tasks)
{
    QJsonArray out;
    // The controller can offer menu chips even when no button is there to open the menu, so the
    // button decides first.
    if (!hasMoreChoices(tasks)) {
        return out;
    }
    for (const AddChoices::Chip& chip : tasks.addFieldMenuChips()) {
        out.append(chipMenuTitle(chip));
    }
    return out;
}

bool cardShown(const TaskListViewController& tasks)
{
    return tasks.linkCard() && !tasks.linkCard()->isHidden();
}

QString cardAddress(const TaskListViewController& tasks)
{
    return cardShown(tasks) ? tasks.linkCard()->address().value_or(QString()) : QString();
}

// A list of one height, so that a missing card (an empty list) differs from a card of height 0.
QJsonArray cardFrame(const TaskListViewController& tasks)
{
    return cardShown(tasks) ? QJsonArray{double(tasks.linkCard()->height())} : QJsonArray();
}

} // namespace

namespace MainWindowFacts {

void addHeaderFacts(MainWindowController& controller, QJsonObject& facts)
{
    facts.insert(QStringLiteral("list_title_top"), HeaderFacts::listTitleTop(controller));
    facts.insert(QStringLiteral("header_heights"), HeaderFacts::headerHeights(*controller.tasks()));
    facts.insert(QStringLiteral("header_clicks"), HeaderFacts::headerClicks(controller));
    facts.insert(QStringLiteral("header_centers"), HeaderFacts::headerCenters(controller));
}

void addAddBarFacts(MainWindowController& controller, QJsonObject& facts)
{
    // The panes live as long as their window's controller.
    const TaskListViewController* tasks = controller.tasks();
    facts.insert(QStringLiteral("add_field"), tasks->addField()->text());
    facts.insert(QStringLiteral("add_ink_left"), addInkLeft(tasks->addField()));
    facts.insert(QStringLiteral("add_chips"), chipTexts(*tasks));
    facts.insert(QStringLiteral("add_chip_looks"), chipLooks(*tasks));
    facts.insert(QStringLiteral("add_menu"), addMenu(*tasks));
    facts.insert(QStringLiteral("add_link_card"), cardAddress(*tasks));
    facts.insert(QStringLiteral("add_link_card_frame"), cardFrame(*tasks));
    facts.insert(QStringLiteral("can_reorder"), tasks->canReorder());
}

} // namespace MainWindowFacts
} // namespace tf::app

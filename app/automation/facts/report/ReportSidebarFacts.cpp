#include "app/automation/facts/report/ReportSidebarFacts.h"

#include "app/shell/AppModel.h"
#include "app/sidebar/SidebarNode.h"
#include "app/sidebar/SidebarViewController.h"
#include "core/model/records/ListRecord.h"
#include "core/model/rules/ListTitle.h"
#include "kit/tables/OutlineTable.h"
#include "kit/tables/RowTable.h"

#include <QHash>
#include <QJsonArray>

#include <vector>

namespace tf::app {

namespace {

// A list of its own shows the emoji its title starts with; every other
// row its symbol.
QString icon(const SidebarNode& node)
{
    const ListRecord* list = std::holds_alternative<SidebarNode::List>(node.kind) ? node.listRecord() : nullptr;
    if (list && !list->isInbox) {
        if (const std::optional<QString> emoji = ListTitle::split(list->title).emoji) {
            return *emoji;
        }
    }
    return node.symbolName();
}

// Every node by its key, the first of a key depth first, each node before
// its children, as the sidebar finds them; built once, not once a row.
void addByKey(const std::vector<SidebarNode>& nodes, QHash<QString, const SidebarNode*>& byKey)
{
    for (const SidebarNode& node : nodes) {
        const QString key = node.key();
        if (!byKey.contains(key)) {
            byKey.insert(key, &node);
        }
        addByKey(node.children, byKey);
    }
}

} // namespace

QJsonObject reportSidebarFacts(const SidebarViewController* sidebar)
{
    QJsonArray top;
    QJsonArray rows;
    QJsonObject icons;
    if (sidebar) {
        for (const SidebarNode& node : sidebar->nodes()) {
            top.append(node.title);
        }
        QHash<QString, const SidebarNode*> byKey;
        addByKey(sidebar->nodes(), byKey);
        const kit::OutlineTable& outline = sidebar->outline();
        const int count = outline.table().numberOfRows();
        for (int row = 0; row < count; ++row) {
            const SidebarNode* node = byKey.value(outline.itemAt(row));
            if (!node) {
                continue;
            }
            rows.append(node->title);
            if (!icons.contains(node->title)) {
                icons.insert(node->title, icon(*node));
            }
        }
    }
    return {{QStringLiteral("sidebar"), top}, {QStringLiteral("sidebar_rows"), rows},
        {QStringLiteral("sidebar_icons"), icons}};
}

} // namespace tf::app

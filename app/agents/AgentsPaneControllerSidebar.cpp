// The agents pane's sidebar, choosing a row by its title, and the facts a
// scripted run reads from the pane.

#include "app/agents/AgentsPaneController.h"

#include "app/agents/Agents.h"
#include "app/agents/AgentsSidebarCell.h"
#include "app/agents/SecretText.h"
#include "kit/tables/RowTable.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>

#include <algorithm>

namespace tf::app {
namespace {

using Row = AgentsPaneController::SidebarRow;

// Gives null for an index outside the rows, including -1, so callers need a single check. The
// pointer reaches into the vector and is good only until the rows are replaced.
const Row* rowAt(const std::vector<Row>& rows, int index)
{
    return index >= 0 && index < int(rows.size()) ? &rows[std::size_t(index)] : nullptr;
}

// The text of a part when it is a text field or label, else empty. A
// secret, and a field that does not echo what is typed, read as the mask
// when they hold anything, as in the window dump.
QString partText(const std::map<QString, QWidget*>& parts, const QString& key)
{
    const auto found = parts.find(key);
    if (found == parts.end()) {
        return {};
    }
    if (const auto* field = qobject_cast<const QLineEdit*>(found->second)) {
        // A field with hidden input that holds "abc" reads as the mask; when empty it reads as
        // empty, so a script can still tell whether something was entered.
        return field->echoMode() != QLineEdit::Normal && !field->text().isEmpty() ? SecretText::mask() : field->text();
    }
    // Secrets are asked for before plain labels, so that a secret cannot reach the branch below
    // that returns its text.
    if (const auto* secret = qobject_cast<const SecretText*>(found->second)) {
        return secret->text().isEmpty() ? QString() : SecretText::mask();
    }
    if (const auto* label = qobject_cast<const QLabel*>(found->second)) {
        return label->text();
    }
    return {};
}

// Returns the keys that begin with the prefix, with the prefix cut off: "folder.a" under "folder."
// gives "a". The keep test looks at the widget, for instance to take only ticked boxes.
QStringList keysAfter(const std::map<QString, QWidget*>& parts, const QString& prefix,
                      const std::function<bool(QWidget*)>& keep)
{
    QStringList out;
    for (const auto& [key, view] : parts) {
        if (key.startsWith(prefix) && keep(view)) {
            out << key.mid(prefix.size());
        }
    }
    out.sort();
    return out;
}

// Marks the kind of row by its first characters: "# " for a header, "~ " for a note and "+ " for
// the row that adds. An item has no mark and reads as its bare title.
QString sidebarText(const Row& row)
{
    if (const auto* header = std::get_if<Row::Header>(&row.value)) {
        return QStringLiteral("# ") + header->text;
    }
    if (const auto* note = std::get_if<Row::Note>(&row.value)) {
        return QStringLiteral("~ ") + note->text;
    }
    if (const auto* item = std::get_if<Row::Item>(&row.value)) {
        return item->title;
    }
    return QStringLiteral("+ ") + AgentsDirectory::add();
}

} // namespace

// Builds the wanted rows afresh, swaps them in only if they differ, then brings the selection in
// line with what the pane is showing. With no apps and two agents the rows are header, note,
// header, item, item, add: six in all.
void AgentsPaneController::drawSidebar(const AgentsDirectory& directory, const AgentsItem& showing)
{
    // Selecting rows below can make the table report a change; the flag has selectionDidChange
    // ignore it, since it would otherwise call reload in the middle of drawing. It must be cleared
    // again at the end, or the user's clicks would be ignored too.
    drawing_ = true;
    std::vector<Row> next;
    next.push_back({Row::Header{localised(AgentsDirectory::actingAsYou())}});
    if (directory.apps.empty()) {
        next.push_back({Row::Note{localised(AgentsDirectory::noApps())}});
    }
    for (const MCPConnections::App& app : directory.apps) {
        next.push_back({Row::Item{AgentsItem::app(app.id), app.name, AgentsDirectory::used(app.lastUsedAt, now(), calendar())}});
    }
    next.push_back({Row::Header{localised(AgentsDirectory::agentsTitle())}});
    if (directory.agents.empty()) {
        next.push_back({Row::Note{localised(AgentsDirectory::noAgents())}});
    }
    for (const Agent& agent : directory.agents) {
        next.push_back({Row::Item{AgentsItem::agent(agent.id()), agent.name(), AgentsDirectory::whereLine(agent)}});
    }
    next.push_back({Row::Add{}});
    // Equal rows leave the table alone, so a redraw that changes nothing here does not rebuild the
    // cells.
    if (next != rows_) {
        // The new rows must be in place before the reload, because the table's questions about
        // count, height and content are answered from rows_.
        rows_ = std::move(next);
        table_->reloadData();
    }

    // An item row matches by its kind and id as held in AgentsItem; the adding row carries no item
    // and matches by kind alone.
    const auto found = std::find_if(rows_.begin(), rows_.end(), [&](const Row& row) {
        const auto* item = std::get_if<Row::Item>(&row.value);
        return item ? item->item == showing : showing.kind == AgentsItem::Kind::add && std::holds_alternative<Row::Add>(row.value);
    });
    // Nothing in the list stands for what is shown, so no row may stay selected.
    if (found == rows_.end()) {
        if (!table_->selectedRows().empty()) {
            table_->deselectAll();
        }
    } else {
        const int index = int(found - rows_.begin());
        // The selection is set only when it differs from the wanted single row.
        if (table_->selectedRows() != std::vector<int>{index}) {
            table_->selectRows({index}, false);
        }
    }
    // Cells are not configured again when the rows stayed the same, so the emphasis is passed on
    // here to those that exist now.
    for (const auto& [index, widget] : table_->liveRows()) {
        if (auto* cell = qobject_cast<AgentsSidebarCell*>(widget)) {
            cell->setEmphasised(table_->isRowSelected(index));
        }
    }
    drawing_ = false;
}

int AgentsPaneController::numberOfRows(const kit::RowTable&) const
{
    return int(rows_.size());
}

int AgentsPaneController::heightOfRow(const kit::RowTable&, int row) const
{
    const Row* at = rowAt(rows_, row);
    if (!at) {
        return 26;
    }
    if (std::holds_alternative<Row::Header>(at->value)) {
        return 30;
    }
    if (std::holds_alternative<Row::Item>(at->value)) {
        return 44;
    }
    return std::holds_alternative<Row::Add>(at->value) ? 32 : 26;
}

// All kinds of row share one identifier and one cell class, so configureRowWidget has to be able
// to turn the same widget into any kind.
QString AgentsPaneController::identifierOfRow(const kit::RowTable&, int row) const
{
    return rowAt(rows_, row) ? QStringLiteral("cell") : QString();
}

QWidget* AgentsPaneController::makeRowWidget(kit::RowTable&, const QString&)
{
    return new AgentsSidebarCell;
}

// Fills a cell from the row it stands for. A widget of another class or an index without a row is
// left untouched.
void AgentsPaneController::configureRowWidget(kit::RowTable& table, QWidget* widget, int row)
{
    auto* cell = qobject_cast<AgentsSidebarCell*>(widget);
    const Row* at = rowAt(rows_, row);
    if (!cell || !at) {
        return;
    }
    if (const auto* header = std::get_if<Row::Header>(&at->value)) {
        cell->showHeader(header->text);
    } else if (const auto* note = std::get_if<Row::Note>(&at->value)) {
        cell->showNote(note->text);
    } else if (const auto* item = std::get_if<Row::Item>(&at->value)) {
        // The row itself holds no colour, so it is looked up in the current directory. It stays
        // empty for an app, or for an agent not found there, in which case avatar derives one from
        // the id.
        std::optional<AgentColor> color;
        if (item->item.kind == AgentsItem::Kind::agent) {
            if (const std::optional<Agent> agent = directory().agent(item->item.id)) {
                color = agent->color();
            }
        }
        cell->showItem(avatar(item->item, item->title, color, 28), item->title, item->line);
    } else {
        cell->showAdd(localised(AgentsDirectory::add()));
    }
    // Set for each configured cell, so that one which showed a selected row before does not keep
    // its emphasis.
    cell->setEmphasised(table.isRowSelected(row));
}

// Names a row by its text alone, without the marks that sidebarText adds for scripts and without
// an item's second line.
QString AgentsPaneController::accessibleNameOfRow(const kit::RowTable&, int row) const
{
    const Row* at = rowAt(rows_, row);
    if (!at) {
        return {};
    }
    if (const auto* item = std::get_if<Row::Item>(&at->value)) {
        return item->title;
    }
    if (const auto* header = std::get_if<Row::Header>(&at->value)) {
        return header->text;
    }
    if (const auto* note = std::get_if<Row::Note>(&at->value)) {
        return note->text;
    }
    return localised(AgentsDirectory::add());
}

// Headers and notes are there to be read, so only items and the adding row can be chosen.
bool AgentsPaneController::shouldSelectRow(const kit::RowTable&, int row) const
{
    const Row* at = rowAt(rows_, row);
    return at && (std::holds_alternative<Row::Item>(at->value) || std::holds_alternative<Row::Add>(at->value));
}

// Turns the user's selection into the session's choice and redraws the pane from it. A change made
// by drawSidebar is ignored, and so is an empty selection, which leaves the current detail in
// place.
void AgentsPaneController::selectionDidChange(kit::RowTable& table)
{
    if (drawing_) {
        return;
    }
    const std::vector<int> selected = table.selectedRows();
    const Row* at = selected.empty() ? nullptr : rowAt(rows_, selected.front());
    if (!at) {
        return;
    }
    if (const auto* item = std::get_if<Row::Item>(&at->value)) {
        session_.choose(item->item);
        reload();
    } else if (std::holds_alternative<Row::Add>(at->value)) {
        session_.chosen = AgentsItem::add();
        reload();
    }
}

// The path is a title with an optional number from 1 for rows that share it: "Robot" and "Robot#1"
// take the first such item, "Robot#2" the second. A number that cannot be read counts as 1.
// Because the path is split at the sign, a title that contains one cannot be matched whole.
void AgentsPaneController::selectRow(const QString& path)
{
    const QStringList pieces = path.split(QLatin1Char('#'), Qt::SkipEmptyParts);
    const QString title = pieces.isEmpty() ? QString() : pieces.front();
    bool isNumber = false;
    const int parsed = pieces.size() > 1 ? pieces[1].toInt(&isNumber) : 1;
    const int n = isNumber ? parsed : 1;
    std::vector<AgentsItem> matching;
    // Only items are gathered, in sidebar order with apps before agents, so an app and an agent of
    // the same name are counted together.
    for (const Row& row : rows_) {
        const auto* item = std::get_if<Row::Item>(&row.value);
        if (item && item->title == title) {
            matching.push_back(item->item);
        }
    }
    // A number below 1 or beyond the matches changes nothing and does not redraw.
    if (n >= 1 && n <= int(matching.size())) {
        session_.choose(matching[std::size_t(n - 1)]);
        reload();
    }
}

// Gathers facts from three places: the directory for names, the session for choices, and rows_ and
// parts_ for what was last drawn. It draws nothing itself, so the facts taken from widgets are as
// old as the last drawing. A part that is not there reads as an empty text, an empty list or
// false.
QVariantMap AgentsPaneController::snapshotFacts() const
{
    const AgentsDirectory shownFrom = directory();
    const AgentsItem showing = shownFrom.showing(session_.chosen);
    const std::optional<Agent> agent = selectedAgent();
    const std::optional<MCPConnections::App> app = selectedApp();
    // Indexed by the number of the item's kind, so the order here has to follow the enumerators of
    // AgentsItem::Kind.
    static const char* kinds[] = {"app", "agent", "add"};

    QStringList apps;
    for (const MCPConnections::App& each : shownFrom.apps) {
        apps << each.name;
    }
    QStringList agentNames;
    for (const Agent& each : shownFrom.agents) {
        agentNames << each.name();
    }
    QStringList sidebar;
    QStringList lines;
    // The sidebar list has an entry for each row, the lines only for items, so the two do not
    // match index by index.
    for (const Row& row : rows_) {
        sidebar << sidebarText(row);
        if (const auto* item = std::get_if<Row::Item>(&row.value)) {
            lines << item->line;
        }
    }
    QString selectedTitle;
    // This can be asked before there is a table, or with nothing selected; the title is then
    // empty.
    if (table_ && !table_->selectedRows().empty()) {
        if (const Row* at = rowAt(rows_, table_->selectedRows().front());
            at && (std::holds_alternative<Row::Item>(at->value) || std::holds_alternative<Row::Add>(at->value))) {
            selectedTitle = sidebarText(*at);
        }
    }
    QStringList signedIn;
    if (agent) {
        for (const Agent::SignIn& signIn : agent->signIns) {
            signedIn << signIn.line();
        }
    }
    // Decides which folder keys count as ticked: the widget must be a button and be checked.
    const auto isOnButton = [](QWidget* view) {
        const auto* button = qobject_cast<const QAbstractButton*>(view);
        return button && button->isChecked();
    };
    QStringList errors;
    // Takes the error lines whichever control they belong to, in the order of their keys and not
    // of their place on screen.
    for (const QString& key : keysAfter(parts_, QStringLiteral("error."), [](QWidget* view) {
             return qobject_cast<QLabel*>(view) || qobject_cast<QLineEdit*>(view);
         })) {
        errors << partText(parts_, QStringLiteral("error.") + key);
    }
    // The access tabs exist only while an app's detail is drawn; without them read_only is false,
    // which therefore does not by itself mean that writing is allowed.
    const auto mode = parts_.find(QStringLiteral("mode"));
    const auto* modeBar = mode == parts_.end() ? nullptr : qobject_cast<const QTabBar*>(mode->second);

    // The confirmations are told from the mere presence of their part. For the token only a yes or
    // no is given, drawn from whether its masked text is empty, so the token itself does not enter
    // the facts.
    return QVariantMap{
        {QStringLiteral("showing"), QString::fromLatin1(kinds[int(showing.kind)])},
        {QStringLiteral("agent"), agent ? agent->name() : QString()},
        {QStringLiteral("app"), app ? app->name : QString()},
        {QStringLiteral("apps"), apps},
        {QStringLiteral("agents"), agentNames},
        {QStringLiteral("sidebar"), sidebar},
        {QStringLiteral("sidebar_selected"), selectedTitle},
        {QStringLiteral("sidebar_lines"), lines},
        {QStringLiteral("add_kind"), session_.addKind ? session_.addKind->rawValue() : QString()},
        {QStringLiteral("address"), partText(parts_, QStringLiteral("address"))},
        {QStringLiteral("vendors"), keysAfter(parts_, QStringLiteral("vendor."), [](QWidget*) { return true; })},
        {QStringLiteral("setup_open"),
         agent && session_.isOpen(AgentsPaneSession::Disclosure::setup, agent->id())},
        {QStringLiteral("prompt"), partText(parts_, QStringLiteral("prompt"))},
        {QStringLiteral("token_shown"), !partText(parts_, QStringLiteral("token")).isEmpty()},
        {QStringLiteral("works_in"), agent ? AgentsDirectory::lines(*agent) : QStringList()},
        {QStringLiteral("signed_in"), signedIn},
        {QStringLiteral("copied"), partText(parts_, QStringLiteral("copied"))},
        {QStringLiteral("confirm_delete"), parts_.count(QStringLiteral("confirmDelete")) > 0},
        {QStringLiteral("confirm_disconnect"), parts_.count(QStringLiteral("confirmDisconnect")) > 0},
        {QStringLiteral("read_only"), modeBar && modeBar->currentIndex() == 0},
        {QStringLiteral("folders_ticked"), keysAfter(parts_, QStringLiteral("folder."), isOnButton)},
        {QStringLiteral("errors"), errors},
    };
}

} // namespace tf::app

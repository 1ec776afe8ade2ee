/*
 * Supplies the command bar's table with rows and takes its clicks and selection changes back. For
 * each result, configureRowWidget() gets the Parts, builds icon, title and trailing widget from
 * them, and hands these to the CommandBarRow. In the other direction a table row is mapped through
 * its ResultRow to an index in shown_, which is then performed or made the choice. The callbacks
 * read rows_ and shown_ directly, so refresh() must have filled both before the table is reloaded.
 */
#include "app/due/WhenSwitch.h"
#include "app/shell/AppModel.h"
#include "app/shell/Palette.h"
#include "app/shell/ThemeColor.h"
#include "app/window/MainWindowController.h"
#include "app/window/commandbar/CommandBarPanel.h"
#include "app/window/commandbar/CommandBarRow.h"
#include "app/window/commandbar/CommandCheckbox.h"
#include "app/window/commandbar/KeyCap.h"
#include "kit/actions/KeyChord.h"
#include "kit/desktop/Symbols.h"
#include "kit/tables/RowTable.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace tf::app {
namespace {

const QString headerKind = QStringLiteral("header");
const QString resultKind = QStringLiteral("result");

QColor colour(const QString& token)
{
    return themeColor(token);
}

QLabel* plainLabel(const QString& text, const QFont& font, const QColor& ink)
{
    // Has no parent yet; the row or layout that takes the label becomes its owner.
    auto* label = new QLabel;
    // Set before the text, so that a title such as "<b>" is shown as those characters and not read
    // as markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    QPalette look = label->palette();
    look.setColor(QPalette::WindowText, ink);
    label->setPalette(look);
    return label;
}

// A result that carries a checkbox state gets the checkbox, ticked or not; the others get their
// symbol, drawn for the screen's pixel ratio and centred in 16 by 16.
QWidget* leadingIcon(const CommandBarPanel::Parts& parts, const Palette& palette, qreal ratio)
{
    const ColorSet::Colors& c = palette.colors;
    if (parts.checkbox) {
        auto* box = new CommandCheckbox(*parts.checkbox, colour(c.fillBase), colour(c.solidBase), colour(c.onSolid));
        box->setAccessibleName(QString());
        return box;
    }
    auto* icon = new QLabel;
    icon->setFixedSize(16, 16);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(kit::Symbols::pixmap(parts.symbol, QSize(14, 14), colour(c.fgSecondary), ratio));
    icon->setObjectName(parts.symbol);
    return icon;
}

// The title label; the row fills it with the title and snippet it can fit.
QLabel* titleLabel(const CommandBarPanel::Parts& parts, const Palette& palette)
{
    QLabel* label = plainLabel(parts.text, palette.font(14, QFont::Normal), colour(palette.colors.fgPrimary));
    label->setWordWrap(false);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Holds the full title and snippet, since fitTitle() may cut the visible text.
    label->setAccessibleName(parts.snippet.isEmpty() ? parts.text : parts.text + QStringLiteral("  ") + parts.snippet);
    return label;
}

// The caps as designed and as this desktop writes the whole chord: "⌃⌥⌘N" is
// drawn "Ctrl", "Alt", "Shift", "N". Where the counts differ, the designed
// chord goes with every drawn cap.
std::vector<std::pair<QString, QString>> capTexts(const QStringList& keys)
{
    const QString chord = keys.join(QString());
    const QString shown = kit::KeyChord::shown(chord);
    // A lone "+" is kept whole, because splitting it at "+" would leave two empty caps and no key.
    const QStringList drawn = shown == QStringLiteral("+") ? QStringList{shown} : shown.split(QLatin1Char('+'));
    std::vector<std::pair<QString, QString>> caps;
    for (qsizetype i = 0; i < drawn.size(); ++i) {
        // Keys are paired one to one only when the counts match, which also keeps keys[i] in
        // range. Two keys drawn as three caps would leave the third without a partner, so each cap
        // then gets the whole chord.
        caps.emplace_back(drawn.size() == keys.size() ? keys[i] : chord, drawn[i]);
    }
    return caps;
}

// One kind of trailing content, the first that applies: the switch, the key
// caps, or the detail text.
QWidget* trailingPieces(const CommandBarPanel::Parts& parts, const Palette& palette, QLabel& title)
{
    const ColorSet::Colors& c = palette.colors;
    auto* stack = new QWidget;
    auto* row = new QHBoxLayout(stack);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    // Tests whether there is a switch, not whether it is on; a switch that is off is drawn too.
    if (parts.toggle) {
        auto* toggle = new WhenSwitch;
        toggle->setOn(*parts.toggle);
        toggle->setFill(colour(*parts.toggle ? c.buttons : c.fillBase));
        // Clicks pass through to the row, so they perform the result instead of flipping this
        // drawing of a switch.
        toggle->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(toggle);
        title.setAccessibleDescription(*parts.toggle ? CommandBarPanel::tr("On") : CommandBarPanel::tr("Off"));
    } else if (!parts.keys.isEmpty()) {
        for (const auto& [designed, drawn] : capTexts(parts.keys)) {
            auto* cap = new KeyCap(designed, drawn, palette.font(11, QFont::DemiBold), colour(c.fgSecondary),
                colour(c.fillBase));
            cap->setAccessibleName(QString());
            row->addWidget(cap);
        }
        // The title's description carries the chord as designed, not as the caps draw it.
        title.setAccessibleDescription(parts.keys.join(QString()));
    } else if (!parts.detail.isEmpty()) {
        row->addWidget(
            plainLabel(kit::KeyChord::shown(parts.detail), palette.font(12, QFont::Normal), colour(c.fgSecondary)));
    }
    // With none of the three kinds the stack stays empty and 0 wide, which layOut() takes as leave
    // to give its room to the title.
    return stack;
}

} // namespace

int CommandBarPanel::numberOfRows(const kit::RowTable& table) const
{
    (void)table;
    return static_cast<int>(rows_.size());
}

int CommandBarPanel::heightOfRow(const kit::RowTable& table, int row) const
{
    (void)table;
    // There is no range check, so row must be below numberOfRows().
    return std::holds_alternative<Header>(rows_[static_cast<std::size_t>(row)]) ? headerHeight : resultHeight;
}

QString CommandBarPanel::identifierOfRow(const kit::RowTable& table, int row) const
{
    (void)table;
    return std::holds_alternative<Header>(rows_[static_cast<std::size_t>(row)]) ? headerKind : resultKind;
}

QWidget* CommandBarPanel::makeRowWidget(kit::RowTable& table, const QString& identifier)
{
    (void)table;
    (void)identifier;
    // Both kinds use the same class; whether it becomes a header or a result is settled when it is
    // filled.
    return new CommandBarRow;
}

void CommandBarPanel::configureRowWidget(kit::RowTable& table, QWidget* widget, int row)
{
    // Holds because makeRowWidget() creates nothing but CommandBarRow.
    auto* view = static_cast<CommandBarRow*>(widget);
    // Without a controller there is no palette to draw with, and the row is left as it was.
    if (!controller_) {
        return;
    }
    const Palette& palette = controller_->model().palette();
    const ColorSet::Colors& c = palette.colors;
    view->setTint(colour(c.bgBase));
    const Row& entry = rows_[static_cast<std::size_t>(row)];
    if (const auto* header = std::get_if<Header>(&entry)) {
        view->setHeader(plainLabel(header->title, palette.font(12, QFont::DemiBold),
            colour(c.fgSecondary)));
        return;
    }
    const Parts p = parts(shown_[static_cast<std::size_t>(std::get<ResultRow>(entry).index)]);
    QLabel* title = titleLabel(p, palette);
    // Built after the title, because it also writes the accessible description of the switch or
    // keys onto that label.
    QWidget* trailing = trailingPieces(p, palette, *title);
    view->setResult(leadingIcon(p, palette, table.devicePixelRatioF()), title,
        {p.text, p.snippet, colour(c.fgSecondary)}, trailing);
    // setTint() doesn't repaint, so a row whose tint changed while it stayed selected needs this.
    view->update();
}

QString CommandBarPanel::accessibleNameOfRow(const kit::RowTable& table, int row) const
{
    (void)table;
    const Row& entry = rows_[static_cast<std::size_t>(row)];
    if (const auto* header = std::get_if<Header>(&entry)) {
        return header->title;
    }
    return parts(shown_[static_cast<std::size_t>(std::get<ResultRow>(entry).index)]).text;
}

// Headers can't be selected. The range check comes first, so -1 or a row past the end gives false;
// selectionDidChange() and clickedRow() rely on this before they index rows_.
bool CommandBarPanel::shouldSelectRow(const kit::RowTable& table, int row) const
{
    (void)table;
    return row >= 0 && row < static_cast<int>(rows_.size())
        && std::holds_alternative<ResultRow>(rows_[static_cast<std::size_t>(row)]);
}

void CommandBarPanel::selectionDidChange(kit::RowTable& table)
{
    const std::vector<int> selected = table.selectedRows();
    // No selection, several rows or a header leave the choice as it is.
    if (selected.size() != 1 || !shouldSelectRow(table, selected.front())) {
        return;
    }
    const int index = std::get<ResultRow>(rows_[static_cast<std::size_t>(selected.front())]).index;
    // Ends the round between table and panel: when moveChoice() made the selection, chosen_
    // already has this index. For the same reason chosen_ is set below before moveChoice() is
    // called.
    if (index != chosen_) {
        const int old = chosen_;
        chosen_ = index;
        moveChoice(old);
    }
}

void CommandBarPanel::clickedRow(kit::RowTable& table, int row, Qt::KeyboardModifiers modifiers)
{
    (void)modifiers;
    // The keyboard goes back to the field even after a click on a header, so typing can go on. It
    // comes before performing, which may close the bar and open something that needs the keyboard
    // itself.
    field_->setFocus(Qt::MouseFocusReason);
    if (shouldSelectRow(table, row)) {
        performResult(std::get<ResultRow>(rows_[static_cast<std::size_t>(row)]).index);
    }
}

} // namespace tf::app

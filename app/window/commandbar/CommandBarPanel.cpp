/*
 * Builds, places and paints the command bar, and manages its life from opening to deletion. toggle
 * makes a bar, show fills it and floats it over the window, and the closed signal of the floating
 * panel schedules its deletion, so a bar serves for one opening. place works out the card's
 * position, resizeBar turns it into the widget's frame, and resizeEvent lays out the children
 * inside. Keys reach the bar through an event filter on the field, which keeps the focus
 * throughout.
 */
#include "app/window/commandbar/CommandBarPanel.h"

#include "app/shell/AppModel.h"
#include "app/shell/Palette.h"
#include "app/shell/ThemeColor.h"
#include "app/views/controls/CardView.h"
#include "app/window/MainWindowController.h"
#include "app/window/commandbar/CommandHitsReader.h"
#include "kit/actions/FloatingPanel.h"
#include "kit/actions/Scrim.h"
#include "kit/desktop/Symbols.h"
#include "kit/drawing/SoftShadow.h"
#include "kit/tables/RowTable.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tf::app {
namespace {

// The one open bar of the process; it lapses when the bar goes.
QPointer<CommandBarPanel>& currentPanel()
{
    static QPointer<CommandBarPanel> panel;
    return panel;
}

QColor colour(const QString& token)
{
    return themeColor(token);
}

} // namespace

void CommandBarPanel::toggle(MainWindowController& controller)
{
    // A closed bar can still be waiting for its deletion, so the pointer alone is not enough:
    // without isOpen() a quick second toggle would find that bar and open nothing.
    if (CommandBarPanel* open = currentPanel(); open && open->isOpen()) {
        open->close();
        return;
    }
    auto* panel = new CommandBarPanel(controller);
    currentPanel() = panel;
    panel->show();
}

CommandBarPanel* CommandBarPanel::current()
{
    return currentPanel();
}

CommandBarPanel::CommandBarPanel(MainWindowController& controller) : QWidget(controller.window()), controller_(&controller)
{
    // Hidden explicitly, since Qt shows a child that was never hidden together with its parent.
    QWidget::hide();
    build();
}

CommandBarPanel::~CommandBarPanel() = default;

MainWindowController* CommandBarPanel::controller() const
{
    return controller_;
}

void CommandBarPanel::build()
{
    setObjectName(QStringLiteral("commandBar"));
    // Siblings stack in the order they are made: the card comes first and so lies beneath the
    // field, the line and the table.
    card_ = new CardView(this);
    card_->setRadius(16);
    magnifier_ = new QLabel(this);
    magnifier_->setFixedSize(16, 16);
    field_ = new QLineEdit(this);
    field_->setFrame(false);
    field_->setAccessibleName(tr("Search and commands"));
    field_->setPlaceholderText(tr("Search or type a command…"));
    field_->setAttribute(Qt::WA_MacShowFocusRect, false);
    field_->installEventFilter(this);
    // textEdited fires for the user's typing only, so a setText from code does not start a new
    // query.
    connect(field_, &QLineEdit::textEdited, this, &CommandBarPanel::queryChanged);
    topLine_ = new QWidget(this);
    topLine_->setAutoFillBackground(true);
    table_ = new kit::RowTable(this);
    table_->setFrameShape(QFrame::NoFrame);
    // A click on a row leaves the focus in the field, where the keys are caught.
    table_->setFocusPolicy(Qt::NoFocus);
    table_->setAccessibleName(tr("Commands"));
    table_->setSelectionColor(QColor());
    // The card shows through the table.
    QPalette clear = table_->palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    clear.setColor(QPalette::Window, Qt::transparent);
    table_->setPalette(clear);
    table_->viewport()->setAutoFillBackground(false);
    table_->setSource(this);
    empty_ = new QLabel(tr("Nothing matches"), this);
    empty_->setTextFormat(Qt::PlainText);
    QFont small = empty_->font();
    small.setPixelSize(13);
    empty_->setFont(small);
    empty_->hide();
    setFocusProxy(field_);
    hitsReader_ = new CommandHitsReader(controller_->model().storeHandle(), this);
    connect(hitsReader_, &CommandHitsReader::hitsArrived, this, &CommandBarPanel::hitsArrived);
}

bool CommandBarPanel::isOpen() const
{
    // floating_ is null until show() has run.
    return floating_ && floating_->isOpen();
}

void CommandBarPanel::show()
{
    if (isOpen()) {
        return;
    }
    QMainWindow* window = controller_ ? controller_->window() : nullptr;
    if (!window) {
        // Nothing to float over: the bar lapses.
        deleteLater();
        return;
    }
    const Palette& palette = controller_->model().palette();
    floating_ = new kit::FloatingPanel(window, this, colour(palette.colors.scrim), this);
    // The window may be on its way out when the bar closes with it.
    connect(floating_, &kit::FloatingPanel::closed, this, [this, parent = QPointer<QWidget>(window)] {
        if (parent && parent->isVisible()) {
            parent->activateWindow();
        }
        // Deferred because the floating panel is still sending its signal at this point.
        deleteLater();
    });
    // The rows are ready before the panel opens, so it does not appear empty first.
    refresh();
    floating_->open();
    field_->setFocus(Qt::PopupFocusReason);
}

void CommandBarPanel::close()
{
    if (isOpen()) {
        // The rest of the closing happens in the handler that show() connected.
        floating_->close();
    }
}

void CommandBarPanel::applyLook(const Palette& palette)
{
    const ColorSet::Colors& c = palette.colors;
    card_->setFill(colour(c.bgRaised));
    card_->setBorder(colour(c.borderBase));
    // The panel draws the card's shadow from a kept picture: typing redraws
    // the card at every keystroke, and a shadow effect would blur anew each time.
    card_->setShadowLook({c.dark ? 0.45f : 0.14f, 18, -10});
    // The look set above is only stored on the card; paintEvent reads it back to draw the shadow.
    card_->setShadowed(false);
    field_->setFont(palette.font(17, QFont::Normal));
    QPalette look = field_->palette();
    look.setColor(QPalette::Text, colour(c.fgPrimary));
    look.setColor(QPalette::PlaceholderText, colour(c.fgSecondary));
    look.setColor(QPalette::Base, Qt::transparent);
    field_->setPalette(look);
    magnifier_->setPixmap(kit::Symbols::pixmap(QStringLiteral("magnifyingglass"), QSize(16, 16), colour(c.fgSecondary),
        devicePixelRatioF()));
    QPalette line = topLine_->palette();
    line.setColor(QPalette::Window, colour(c.borderBase));
    topLine_->setPalette(line);
    QPalette label = empty_->palette();
    label.setColor(QPalette::WindowText, colour(c.fgSecondary));
    empty_->setPalette(label);
}

// The card's top by the window's height: 110 below the window's top while
// the card fits with room to spare, closer (not under 40) when it does not,
// and a card taller than what is left ends at the window's bottom edge.
CommandBarPanel::Placement CommandBarPanel::place(int windowHeight, int rowsHeight)
{
    // In a window 700 high, rows of 300 give a card of 363 at 110. Rows of 588 give 651, the gap
    // of 29 is raised to 40, and the card still fits; in a window 600 high it is cut to 560. The
    // card never gets lower than fieldArea, even if it then passes the window's edge.
    const int height = rowsHeight + fieldArea;
    int gap = windowHeight - height - 20;
    gap = gap < 110 ? std::max(gap, margin) : 110;
    return {gap, std::max(fieldArea, std::min(height, windowHeight - gap))};
}

void CommandBarPanel::resizeBar()
{
    QMainWindow* window = controller_ ? controller_->window() : nullptr;
    if (!window) {
        return;
    }
    const Placement placement = place(window->height(), rowsHeight());
    // The widget is larger than the card by the margin on each side, which leaves room for the
    // shadow. A card at 110 with height 363 gives a frame at 70 with height 443.
    const QRect frame(window->width() / 2 - panelWidth / 2, placement.top - margin, panelWidth,
        placement.height + 2 * margin);
    if (frame != geometry()) {
        setGeometry(frame);
    }
}

void CommandBarPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The card's rectangle; everything below is measured from its corner.
    const QRect c(margin, margin, width() - 2 * margin, height() - 2 * margin);
    card_->setGeometry(c);
    // Centres the 16-pixel icon on a point 25 in and 25 down, the same height the field is centred
    // on.
    magnifier_->move(c.left() + 25 - 8, c.top() + 25 - 8);
    const int fieldHeight = field_->sizeHint().height();
    field_->setGeometry(c.left() + 42, c.top() + 25 - fieldHeight / 2, c.width() - 42 - 16, fieldHeight);
    topLine_->setGeometry(c.left(), c.top() + 50, c.width(), 1);
    // The table begins 57 down and ends 6 above the card's bottom. These 63 are fieldArea, so an
    // uncut card gives the table exactly the height of its rows.
    table_->setGeometry(c.left() + 6, c.top() + 57, c.width() - 12, std::max(0, c.height() - 63));
    empty_->adjustSize();
    empty_->move(c.left() + 44, c.top() + 51 + 16);
}

void CommandBarPanel::paintEvent(QPaintEvent* event)
{
    (void)event;
    const CardView::ShadowLook& look = card_->shadowLook();
    QColor ink(Qt::black);
    ink.setAlphaF(look.opacity);
    const QImage shadow = kit::SoftShadow::picture(
        {card_->size(), card_->radius(), look.radius, ink, devicePixelRatioF()});
    const int reach = static_cast<int>(std::ceil(look.radius));
    QPainter painter(this);
    // With radius 18 and y -10 the picture starts 18 left of the card and 8 above it: a negative y
    // moves the shadow down.
    painter.drawImage(card_->pos() - QPoint(reach, reach) + QPoint(0, static_cast<int>(-look.y)), shadow);
}

bool CommandBarPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == field_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        auto* press = static_cast<QKeyEvent*>(event);
        if (!handlesKey(press->key(), press->modifiers())) {
            // False lets the field handle the key itself.
            return false;
        }
        // Qt sends the override ahead of the press. It is only claimed here; calling key() as well
        // would perform the action twice.
        if (event->type() == QEvent::ShortcutOverride) {
            // The menus' shortcuts (Ctrl+Return among them) wait for the field.
            event->accept();
            return true;
        }
        return key(press->key(), press->modifiers());
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tf::app

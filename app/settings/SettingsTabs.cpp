/*
 * Lays out a row of tool buttons over a stacked widget and keeps the window sized to the selected
 * pane. A tab's index is at once its place in tabs_, its button id and its page in the stack,
 * which holds because tabs are only ever appended. Clicks and callers both go through
 * setSelectedIndex(), which switches the page, refits the window and then signals.
 */
#include "app/settings/SettingsTabs.h"

#include "kit/desktop/Symbols.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace tf::app {

SettingsTabs::SettingsTabs(QWidget* parent)
    : QWidget(parent), bar_(new QWidget(this)), buttons_(new QButtonGroup(this)), stack_(new QStackedWidget(this))
{
    // CustomizeWindowHint drops the default title bar buttons, so only the title and the close
    // button named here are asked for.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(tr("Settings"));
    setObjectName(QStringLiteral("settings"));
    setAutoFillBackground(true);
    auto* row = new QHBoxLayout(bar_);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(2);
    row->addStretch();
    row->addStretch();
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    line->setObjectName(QStringLiteral("tabBarLine"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar_);
    column->addWidget(line);
    column->addWidget(stack_, 1);
    // Checking one button unchecks the others, so setSelectedIndex() only has to check the new
    // one.
    buttons_->setExclusive(true);
}

void SettingsTabs::addTab(const QString& title, const QString& symbol, QWidget* pane, QSize preferred)
{
    auto* button = new QToolButton(bar_);
    button->setText(title);
    button->setIconSize(QSize(22, 22));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setAccessibleName(title);
    button->setFocusPolicy(Qt::NoFocus);
    // Taken before the push_back below, so it is the position the new tab is about to get.
    const int index = count();
    buttons_->addButton(button, index);
    auto* row = static_cast<QHBoxLayout*>(bar_->layout());
    // The row begins with two stretches, and each button goes in just before the last one: the
    // first at index 1, the next at index 2. That keeps the buttons centred.
    row->insertWidget(row->count() - 1, button);
    stack_->addWidget(pane);
    tabs_.push_back({pane, button, preferred, symbol});
    // Runs after the push_back, since it walks tabs_ and the new button gets its icon there.
    tintSymbols();
    connect(button, &QToolButton::clicked, this, [this, index] { setSelectedIndex(index); });
    if (selected_ < 0) {
        setSelectedIndex(index);
    }
}

QString SettingsTabs::title(int index) const
{
    return tabs_[index].button->text();
}

void SettingsTabs::setSelectedIndex(int index)
{
    if (index < 0 || index >= count()) {
        return;
    }
    // Picking the tab already selected still refits the window and emits tabSelected again.
    selected_ = index;
    stack_->setCurrentIndex(index);
    tabs_[index].button->setChecked(true);
    fitWindowToSelectedTab();
    emit tabSelected(index);
}

QWidget* SettingsTabs::selectedPane() const
{
    return selected_ >= 0 ? tabs_[selected_].pane : nullptr;
}

int SettingsTabs::chromeHeight() const
{
    // The extra 1 is the fixed height of the line under the bar.
    return bar_->sizeHint().height() + 1;
}

int SettingsTabs::contentHeight() const
{
    return height() - chromeHeight();
}

void SettingsTabs::fitWindowToSelectedTab()
{
    // A height of zero or less means the pane has no size to offer yet, as with a default QSize,
    // and the window stays as it is.
    if (selected_ < 0 || selected_ >= count() || tabs_[selected_].preferred.height() <= 0) {
        return;
    }
    const QSize preferred = tabs_[selected_].preferred;
    // For example, a preferred 380 by 300 gives a target of 420 by 300; with chrome of 61 the
    // window becomes 420 by 361.
    const QSize target(std::max(minimumWidth, preferred.width()), preferred.height());
    // Read before the resize, so that a frame whose top edge shifts can be moved back below.
    const int top = frameGeometry().top();
    preferredContentSize_ = target;
    if (std::abs(contentHeight() - target.height()) <= 1) {
        return;
    }
    setFixedSize(target.width(), target.height() + chromeHeight());
    if (frameGeometry().top() != top) {
        move(frameGeometry().left(), top);
    }
}

void SettingsTabs::tintSymbols()
{
    const QColor ink = palette().color(QPalette::ButtonText);
    const qreal ratio = devicePixelRatioF();
    for (const Tab& tab : tabs_) {
        tab.button->setIcon(QIcon(kit::Symbols::pixmap(tab.symbol, tab.button->iconSize(), ink, ratio)));
    }
}

void SettingsTabs::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        tintSymbols();
        emit paletteChanged();
    }
}

void SettingsTabs::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    fitWindowToSelectedTab();
    // Once more when the desktop has placed the window.
    QTimer::singleShot(0, this, &SettingsTabs::fitWindowToSelectedTab);
}

bool SettingsTabs::event(QEvent* event)
{
    // The base class handles the event first, so listeners to activated() run after Qt's own
    // activation work.
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::WindowActivate) {
        emit activated();
    }
    return handled;
}

} // namespace tf::app

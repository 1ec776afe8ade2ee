/*
 * Builds the hint windows and keeps track of them. Asking for a kind first searches a list shared
 * by the process and brings a matching window to the front; otherwise a panel is made, listed and
 * shown. Each panel fills a two-column grid from a table of rows and puts an event filter on its
 * window. When that window closes, the filter has the panel taken off the list and its deletion
 * scheduled, which also deletes the window.
 */
#include "app/window/HelpPanel.h"

#include "core/themes/CommandBar.h"
#include "kit/actions/KeyChord.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace tf::app {
namespace {

// The list holds plain pointers, so a panel has to be taken out before it is deleted; removeClosed
// does both in that order.
std::vector<HelpPanel*>& panels()
{
    static std::vector<HelpPanel*> open;
    return open;
}

// Tells its panel when the window closes.
class CloseWatch : public QObject {
public:
    CloseWatch(QWidget* window, std::function<void()> closed) : QObject(window), closed_(std::move(closed))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close && closed_) {
            // Moved out before the call, so a second close event finds nothing to run. A
            // moved-from std::function is in an unspecified state, hence the explicit reset. The
            // event itself is passed on, so the window still closes as usual.
            auto closed = std::move(closed_);
            closed_ = {};
            closed();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> closed_;
};

QLabel* cell(const QString& text, const QFont& font)
{
    auto* label = new QLabel(text);
    // A label guesses the format of its text by default; plain text shows markup characters in a
    // row as they are.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    return label;
}

} // namespace

const HelpPanel::Rows& HelpPanel::shortcutRows()
{
    // Built once, on the first call. The shared table gives the description first and the keys
    // second, so each pair is swapped to match the rows here.
    static const Rows rows = [] {
        Rows all;
        for (const auto& [what, keys] : CommandBar::shortcuts()) {
            all.emplace_back(keys, what);
        }
        const Rows own{
            {QStringLiteral("⌘N"), QStringLiteral("New to-do (in the add field)")},
            {QStringLiteral("⌘⇧N"), QStringLiteral("New list")},
            {QStringLiteral("⌘⌥N"), QStringLiteral("New folder")},
            {QStringLiteral("⌘D"), QStringLiteral("Complete or reopen")},
            {QStringLiteral("⌘S"), QStringLiteral("Star")},
            {QStringLiteral("⌘⌥T / ⌘⌥Y"), QStringLiteral("Due today / tomorrow")},
            {QStringLiteral("⌘⇧H"), QStringLiteral("Show or hide completed")},
            {QStringLiteral("Return"), QStringLiteral("Edit the title")},
            {QStringLiteral("⌫"), QStringLiteral("Delete (⌘Z brings it back)")},
            {QStringLiteral("⌘C / ⌘V"), QStringLiteral("Copy titles / paste lines as to-dos")},
            {QStringLiteral("⌘⇧S"), QStringLiteral("Share the list")},
            {QStringLiteral("⌘F"), QStringLiteral("Search")},
            {QStringLiteral("⌘R"), QStringLiteral("Sync now")},
            {QStringLiteral("⌘,"), QStringLiteral("Settings")},
            {QStringLiteral("⌘0"), QStringLiteral("Show the main window")},
            {QStringLiteral("⌘/"), QStringLiteral("This panel")},
        };
        all.insert(all.end(), own.begin(), own.end());
        return all;
    }();
    return rows;
}

const HelpPanel::Rows& HelpPanel::quickAddRows()
{
    static const Rows rows{
        {QStringLiteral("tomorrow"), QStringLiteral("Offers “Tomorrow”: click it (or Tab) to set it")},
        {QStringLiteral("friday at 5pm"), QStringLiteral("Offers Friday with a reminder at 5pm")},
        {QStringLiteral("every 2 weeks"), QStringLiteral("Offers a repeat")},
        {QStringLiteral("*"), QStringLiteral("Star it")},
        {QStringLiteral("#home"), QStringLiteral("A tag (click it to find the rest)")},
        {QStringLiteral("@Helper …"), QStringLiteral("Assign it to that member (an agent works it)")},
    };
    return rows;
}

// This is the live list, not a copy: opening or closing a panel changes it and can invalidate
// iterators into it.
const std::vector<HelpPanel*>& HelpPanel::openPanels()
{
    return panels();
}

void HelpPanel::show(Kind kind)
{
    for (HelpPanel* panel : panels()) {
        if (panel->kind_ == kind && panel->window_) {
            panel->window_->show();
            panel->window_->raise();
            panel->window_->activateWindow();
            return;
        }
    }
    auto* panel = new HelpPanel(kind);
    panels().push_back(panel);
    panel->window_->show();
    panel->window_->raise();
    panel->window_->activateWindow();
}

HelpPanel::HelpPanel(Kind kind) : kind_(kind)
{
    build(kind == Kind::shortcuts ? shortcutRows() : quickAddRows());
}

HelpPanel::~HelpPanel()
{
    // The window has no parent, so the panel has to delete it. If it is already gone the QPointer
    // is null and this does nothing.
    delete window_;
}

void HelpPanel::build(const Rows& rows)
{
    window_ = new QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    window_->setObjectName(QStringLiteral("helpPanel"));
    window_->setWindowTitle(kind_ == Kind::shortcuts ? tr("Keyboard Shortcuts") : tr("Quick Add Tips"));
    window_->resize(380, 300);
    QFont first = kind_ == Kind::shortcuts ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : window_->font();
    first.setPixelSize(12);
    first.setWeight(kind_ == Kind::shortcuts ? QFont::Medium : QFont::DemiBold);
    auto* grid = new QGridLayout(window_);
    grid->setContentsMargins(22, 18, 22, 18);
    grid->setVerticalSpacing(6);
    grid->setHorizontalSpacing(14);
    // Ties the window to the layout's size hint, so the rows set its size and it cannot be resized
    // by hand.
    grid->setSizeConstraint(QLayout::SetFixedSize);
    int line = 0;
    for (const auto& [keys, meaning] : rows) {
        // Keys show as this desktop writes them ("Ctrl+N"), in both columns.
        const bool chords = kind_ == Kind::shortcuts;
        grid->addWidget(cell(chords ? kit::KeyChord::shown(keys) : keys, first), line, 0, Qt::AlignRight | Qt::AlignVCenter);
        QLabel* second = cell(chords ? kit::KeyChord::shown(meaning) : meaning, window_->font());
        second->setForegroundRole(QPalette::PlaceholderText);
        grid->addWidget(second, line, 1, Qt::AlignLeft | Qt::AlignVCenter);
        ++line;
    }
    // The size has to be settled before centring, which works from the window's rectangle. Without
    // a screen the position is left to the window system.
    window_->adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = window_->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window_->move(frame.topLeft());
    }
    // The watch is a child of the window, and the panel's destructor deletes the window, so the
    // captured panel is there for as long as the watch can call it.
    new CloseWatch(window_, [this] { removeClosed(this); });
}

void HelpPanel::removeClosed(HelpPanel* panel)
{
    // Taken off the list first, so a show call before the deletion makes a new panel instead of
    // raising this one. Deletion is deferred because this runs inside the window's close event,
    // and the destructor deletes that window.
    std::erase(panels(), panel);
    panel->deleteLater();
}

} // namespace tf::app

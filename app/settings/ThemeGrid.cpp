/*
 * Lays out one card per theme in a two-column scrolling grid and turns a card's click into a
 * stored setting and a sound. Choosing and marking are separate paths: `pick` hands the name to
 * the model and never touches the cards, while `markSelected` is the only place here that changes
 * their marks. The owner therefore has to call `markSelected` for a choice to show.
 */
#include "app/settings/ThemeGrid.h"

#include "app/settings/ThemeCard.h"
#include "app/shell/AppModel.h"
#include "core/sync/SyncEngine.h"
#include "core/themes/ThemeSoundPlayer.h"
#include "kit/drawing/ScrollBarStyle.h"

#include <QGridLayout>
#include <QScrollBar>

namespace tf::app {

ThemeGrid::ThemeGrid(AppModel& model, QWidget* parent) : ThemeGrid(model, Theme::all(), parent) {}

ThemeGrid::ThemeGrid(AppModel& model, const std::vector<Theme>& themes, QWidget* parent)
    : QScrollArea(parent), model_(&model)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setStyle(kit::ScrollBarStyle::shared());
    // Two columns need 2 + 150 + 8 + 150 + 2 = 312 pixels, which leaves 14 for the scroll bar.
    // Three rows need 236 and fit; a fourth brings the bar.
    setFixedSize(326, 250);
    setAccessibleName(tr("Themes"));
    auto* document = new QWidget;
    document->setAutoFillBackground(false);
    auto* grid = new QGridLayout(document);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setSpacing(8);
    grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Each card's callback holds this guarded pointer, so a click that finds the grid gone still
    // plays the sound but stores nothing.
    QPointer<ThemeGrid> self(this);
    for (const Theme& theme : themes) {
        auto* card = new ThemeCard(theme, [self](const QString& name) {
            if (self) {
                self->pick(name);
            } else {
                ThemeSoundPlayer::shared().play(Theme::named(name).sound());
            }
        });
        // The index before insertion gives the cell: the fifth card has `at` = 4 and goes to row
        // 2, column 0.
        const int at = int(cards_.size());
        grid->addWidget(card, at / 2, at % 2);
        cards_.push_back(card);
    }
    // With three cards the filler lands in row 1, column 1. It stays out of `cards_`, so marking
    // never meets it.
    if (cards_.size() % 2 == 1) {
        auto* empty = new QWidget;
        empty->setFixedSize(ThemeCard::cardWidth, ThemeCard::cardHeight);
        grid->addWidget(empty, int(cards_.size()) / 2, 1);
    }
    setWidget(document);
    viewport()->setAutoFillBackground(false);
}

void ThemeGrid::markSelected(const QString& themeID, bool dark, Theme::Font font)
{
    for (ThemeCard* card : cards_) {
        card->setSelected(card->theme().name == themeID);
        card->setDark(dark);
        card->setShownFont(font);
    }
}

// Stored by name; the marks move when the store's change comes back.
void ThemeGrid::pick(const QString& name)
{
    // The name is captured by value because the task may run after this call returns. The sound
    // below does not wait for it.
    if (model_) {
        model_->perform([name](SyncEngine& engine) -> QCoro::Task<void> {
            engine.settings().chooseTheme(name);
            co_return;
        });
    }
    ThemeSoundPlayer::shared().play(Theme::named(name).sound());
}

} // namespace tf::app

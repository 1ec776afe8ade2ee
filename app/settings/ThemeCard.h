#pragma once

#include "core/themes/Theme.h"

#include <QAbstractButton>

#include <functional>

namespace tf::app {

// One theme of the catalogue previewed as a small card: its ground, border,
// an accent swatch, its name, three sample words and its sound's name, in
// the light or dark colours and the font the grid is told. A click hands
// the theme's name to `onPick`.
class ThemeCard : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int cardWidth = 150;
    static constexpr int cardHeight = 72;

    ThemeCard(Theme theme, std::function<void(const QString&)> onPick, QWidget* parent = nullptr);

    const Theme& theme() const { return theme_; }
    bool selected() const { return selected_; }
    bool dark() const { return dark_; }
    Theme::Font shownFont() const { return shownFont_; }
    // Each redraws the card only when its value changed, and says whether
    // it did.
    bool setSelected(bool selected);
    bool setDark(bool dark);
    bool setShownFont(Theme::Font font);

    // "Pop", "Typewriter": the theme's sound as the card names it.
    static QString soundName(const Theme& theme);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void pick();

    Theme theme_;
    std::function<void(const QString&)> onPick_;
    bool selected_ = false;
    bool dark_ = false;
    Theme::Font shownFont_ = Theme::Font::rounded;
};

} // namespace tf::app

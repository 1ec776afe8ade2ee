#pragma once

#include "core/themes/Theme.h"

#include <QPointer>
#include <QScrollArea>

#include <vector>

namespace tf::app {

class AppModel;
class ThemeCard;

// Every theme of the catalogue as a card, two to a row, in a view that
// scrolls past the fourth row. A click on a card stores that theme for the
// account and plays its sound; the marks follow what the owner says is in
// force (markSelected), never the click itself.
class ThemeGrid : public QScrollArea {
    Q_OBJECT

public:
    explicit ThemeGrid(AppModel& model, QWidget* parent = nullptr);
    ThemeGrid(AppModel& model, const std::vector<Theme>& themes, QWidget* parent = nullptr);

    const std::vector<ThemeCard*>& cards() const { return cards_; }
    // Redraws only the cards whose marks change; a name the catalogue does
    // not know marks none.
    void markSelected(const QString& themeID, bool dark, Theme::Font font);

private:
    void pick(const QString& name);

    QPointer<AppModel> model_;
    std::vector<ThemeCard*> cards_;
};

} // namespace tf::app

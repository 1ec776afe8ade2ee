// Pictures of every themed control in its main states, light and dark, in
// two themes, for review: gallery/controls/<theme>-<shade>/ in the build
// folder of the shell's tests.
#include "app/shell/Palette.h"
#include "app/shell/ThemeColor.h"
#include "app/views/controls/CardView.h"
#include "app/views/controls/ChipLabel.h"
#include "app/views/controls/CountChip.h"
#include "app/views/controls/FieldWell.h"
#include "app/views/controls/FocusField.h"
#include "app/views/controls/GlassButton.h"
#include "app/views/controls/IconButton.h"
#include "app/views/controls/ListBackgroundView.h"
#include "app/views/controls/PillButton.h"
#include "app/views/controls/PresenceRing.h"
#include "app/views/controls/SplitPillButton.h"
#include "app/views/marks/StarRibbon.h"
#include "app/views/marks/ThemeCheckbox.h"
#include "kit/desktop/Symbols.h"
#include "testing/app/Gallery.h"
#include "testing/app/WidgetPixels.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace tf;
using namespace tf::app;
using namespace tf::testing;

namespace {

// Palette colours are held as text, and this turns one into the QColor that the setters below
// take.
QColor token(const QString& text)
{
    return themeColor(text);
}

// A control on its theme's list background, 12 pixels of room round it.
struct Stage {
    // Owns the whole stage: deleting it deletes the control, which becomes its child in the
    // constructor.
    std::unique_ptr<ListBackgroundView> background = std::make_unique<ListBackgroundView>();

    // Takes over a control that has no parent yet. With a 30 by 30 control the background becomes
    // 54 by 54, the control sitting at (12, 12) with 12 pixels left on the right and below as
    // well.
    Stage(const Palette& palette, QWidget* control, QSize size)
    {
        background->setTheme(palette.appearance.theme);
        background->setDark(palette.colors.dark);
        // From here the background owns the control, and `control->window()` gives the background,
        // which the hover state relies on.
        control->setParent(background.get());
        control->setGeometry(QRect(QPoint(12, 12), size));
        background->resize(size + QSize(24, 24));
    }
};

// A recipe, not a widget: `make` runs once for each palette, so the same entry serves every theme
// and shade.
struct Shot {
    QString name;
    // Returns a new widget without a parent; the Stage it is handed to frees it.
    std::function<QWidget*(const Palette&)> make;
    QSize size;
    // Puts the control, once on its stage, into the state shown.
    std::function<void(QWidget&)> state = [](QWidget&) {};
};

// An unchecked box with its three colours set; the entries below then check, hover or disable it.
ThemeCheckbox* checkbox(const Palette& p)
{
    auto* box = new ThemeCheckbox;
    box->setEmpty(token(p.colors.fillBase));
    box->setFill(token(p.colors.solidBase));
    box->setTick(token(p.colors.onSolid));
    return box;
}

// The ribbon's picture at a moment of the motion, as its frames show it.
QWidget* ribbonAt(const Palette& p, double progress)
{
    // A plain label carries the still picture, so no animation has to run and the result does not
    // depend on timing.
    auto* label = new QLabel;
    const kit::DrawnImage image = starRibbonImage(token(p.colors.ribbon), token(p.colors.onRibbon), progress);
    label->setPixmap(QPixmap::fromImage(image.render(2)));
    return label;
}

// Builds the list without making a widget. Names have to differ from one another, as the name
// alone picks the picture's path within a gallery and a repeated one would overwrite the earlier
// picture.
std::vector<Shot> shots()
{
    const QSize boxSize(ThemeCheckbox::clickSide, ThemeCheckbox::clickSide);
    // Works only on a staged control: `window()` is then the background, while before that it
    // would be the control itself. The window is activated before the pointer enters, so the
    // control is hovered in an active window.
    const auto hovered = [](QWidget& control) {
        activate(*control.window());
        enter(control);
    };
    // Each entry gives name, maker, size and, where needed, a state; an entry that stops after the
    // size keeps the state that does nothing.
    std::vector<Shot> all = {
        {"checkbox-off", [](const Palette& p) { return checkbox(p); }, boxSize},
        {"checkbox-on", [](const Palette& p) {
             ThemeCheckbox* box = checkbox(p);
             box->setChecked(true);
             return box;
         }, boxSize},
        {"checkbox-hovered", [](const Palette& p) { return checkbox(p); }, boxSize, hovered},
        {"checkbox-disabled", [](const Palette& p) {
             ThemeCheckbox* box = checkbox(p);
             // Combined with the hovered state, so the picture shows how a disabled box looks with
             // the pointer over it.
             box->setEnabled(false);
             return box;
         }, boxSize, hovered},
        {"ribbon-unstarred", [](const Palette& p) {
             auto* label = new QLabel;
             label->setPixmap(QPixmap::fromImage(unstarredRibbonImage(token(p.colors.fillBase)).render(2)));
             return label;
         }, ribbonImageSize.toSize()},
        {"ribbon-early", [](const Palette& p) { return ribbonAt(p, 60); }, ribbonImageSize.toSize()},
        {"ribbon-middle", [](const Palette& p) { return ribbonAt(p, 160); }, ribbonImageSize.toSize()},
        {"ribbon-settled", [](const Palette& p) { return ribbonAt(p, 320); }, ribbonImageSize.toSize()},
        {"pill", [](const Palette& p) {
             // The height comes from the control's own constant, so the picture follows when that
             // changes; only the width is chosen here.
             auto* pill = new PillButton;
             pill->setFill(token(p.colors.pills));
             pill->setText(QStringLiteral("Share"));
             return pill;
         }, QSize(80, PillButton::intrinsicHeight)},
        {"split-pill", [](const Palette& p) {
             auto* pill = new SplitPillButton;
             pill->setFill(token(p.colors.pills));
             pill->setText(QStringLiteral("Today"));
             return pill;
         }, QSize(110, SplitPillButton::intrinsicHeight)},
        {"glass-circle", [](const Palette& p) {
             auto* glass = new GlassButton;
             glass->setGlass(token(p.colors.glass));
             glass->setBorder(token(p.colors.borderSubtle));
             glass->setInk(token(p.colors.fgPrimary));
             // A circle with an icon shows the icon alone. At 30 by 30 the glass is a circle 29
             // across, half a pixel in on each side, and the 14 pixel icon keeps its full size
             // because width and height are equal.
             glass->setCircle(true);
             glass->setIcon(kit::Symbols::icon(QStringLiteral("plus")));
             glass->setIconSize(QSize(14, 14));
             return glass;
         }, QSize(30, 30)},
        {"glass-titled", [](const Palette& p) {
             auto* glass = new GlassButton;
             glass->setGlass(token(p.colors.glass));
             glass->setBorder(token(p.colors.borderSubtle));
             // A title and no corner radius give a capsule: in 90 by 28 the glass is 89 by 27 with
             // a radius of 13.5.
             glass->setText(QStringLiteral("Invite"));
             return glass;
         }, QSize(90, 28)},
        {"chip-label", [](const Palette& p) {
             auto* chip = new ChipLabel;
             chip->setText(QStringLiteral("Tomorrow"));
             chip->setFill(token(p.colors.fillBase));
             return chip;
         }, QSize(90, ChipLabel::intrinsicHeight)},
        {"count-chip", [](const Palette& p) {
             auto* chip = new CountChip;
             // No symbol is set, so the chip asks for its default one and puts it before the text
             // if the icon theme has it.
             chip->setText(QStringLiteral("2/5"));
             chip->setInk(token(p.colors.fgSecondary));
             chip->setFill(token(p.colors.fillBase));
             return chip;
         }, QSize(60, CountChip::intrinsicHeight)},
        {"presence-here", [](const Palette&) { return new PresenceRing; }, QSize(28, 28)},
        {"presence-idle", [](const Palette&) {
             auto* ring = new PresenceRing;
             // Only the colour differs from the entry above, which keeps the ring's default.
             ring->setColor(PresenceRing::idle());
             return ring;
         }, QSize(28, 28)},
        {"icon-button-hovered", [](const Palette&) {
             auto* button = new IconButton;
             button->setIcon(kit::Symbols::icon(QStringLiteral("xmark")));
             button->setIconSize(QSize(14, 14));
             return button;
         }, QSize(24, 24), hovered},
        {"field-well-focused", [](const Palette& p) {
             // The ring is set by hand, so the focused look does not depend on the field really
             // holding the keyboard.
             auto* well = new FieldWell;
             well->setFill(token(p.colors.bgSunken));
             well->setRing(token(p.colors.borderSelected));
             auto* field = new FocusField(well);
             // Frame off and a transparent base let the well's own fill show behind the text;
             // otherwise the field would paint its own box over it.
             field->setFrame(false);
             QPalette look = field->palette();
             look.setColor(QPalette::Base, Qt::transparent);
             look.setColor(QPalette::Text, token(p.colors.fgPrimary));
             field->setPalette(look);
             field->setText(QStringLiteral("Add a to-do"));
             // Centred in the 200 by 36 well: 12 + 176 + 12 across and 6 + 24 + 6 down.
             field->setGeometry(12, 6, 176, 24);
             // Only tells the well which field it frames. The field is freed as the well's child,
             // by the parent given above.
             well->setField(field);
             return well;
         }, QSize(200, 36)},
        {"card-shadowed", [](const Palette& p) {
             auto* card = new CardView;
             card->setFill(token(p.colors.bgRaised));
             card->setBorder(token(p.colors.borderSubtle));
             card->setShadowed(true);
             return card;
         }, QSize(160, 90)},
    };
    return all;
}

} // namespace

// Saves each shot for two themes in two shades, then reads the file back and checks its size and
// one background pixel. The look of the controls themselves is not compared with anything.
TEST(ControlsGallery, OnePicturePerControlAndStateLightAndDarkInTwoThemes)
{
    // The theme given when no name is asked for, and the last in the list; `back()` needs that
    // list to hold at least one.
    const Theme* themes[] = {&Theme::named(std::nullopt), &Theme::all().back()};
    for (const Theme* theme : themes) {
        for (const Appearance::Mode mode : {Appearance::Mode::light, Appearance::Mode::dark}) {
            const Palette palette = Palette::make(Appearance(*theme, mode, QStringLiteral("theme"), true), false);
            // The shade in the folder name is read from the finished palette rather than from
            // `mode`, so it tells what was really painted.
            const Gallery gallery(QStringLiteral("controls/") + theme->id + QLatin1Char('-') +
                                  (palette.colors.dark ? QStringLiteral("dark") : QStringLiteral("light")));
            for (const Shot& shot : shots()) {
                QWidget* control = shot.make(palette);
                // Lives for one pass of the loop, so every shot starts from a new background and
                // control and none of the last one's state carries over.
                Stage stage(palette, control, shot.size);
                // Has to follow the staging, since a state may look up the control's window.
                shot.state(*control);
                // An assertion, not an expectation: without a saved file the checks below would
                // have nothing to read, so the test stops here.
                ASSERT_TRUE(gallery.save(*stage.background, shot.name)) << gallery.path(shot.name).toStdString();
                const QImage picture(gallery.path(shot.name));
                // Pictures are saved at two pixels to the point: a 30 by 30 control on its 54 by
                // 54 stage gives 108 by 108.
                EXPECT_EQ(picture.size(), stage.background->size() * 2) << shot.name.toStdString();
                // The corner lies in the 12 pixel margin, clear of the control's rectangle, so it
                // shows whether the background took the right theme and shade. `rgb()` leaves any
                // transparency out of the comparison.
                EXPECT_EQ(picture.pixelColor(0, 0).rgb(), themeColor(palette.colors.bgBase).rgb())
                    << shot.name.toStdString();
            }
        }
    }
}

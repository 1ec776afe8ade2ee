/*
 * Turns the text targets of a script into points to click in the settings window.
 * settingsClickPoint splits a target at a colon, tries the theme cards when the first piece is
 * "theme", and falls back to a segment of the chip with that name; clickPoints does this for a
 * list and leaves out targets without a point. The points are worked out from the widgets'
 * geometry at the time of the call, so a later change of layout makes them stale.
 */
#include "app/automation/steps/settings/SettingsTargets.h"

#include "app/automation/finders/ScriptLookups.h"
#include "app/settings/SettingsTabs.h"
#include "app/settings/SettingsWindowController.h"
#include "app/settings/ThemeCard.h"
#include "app/settings/ThemeGrid.h"
#include "kit/controls/SegmentedControl.h"

#include <cstdlib>

namespace tf::app::SettingsTargets {

namespace {

const QString themePrefix = QStringLiteral("theme");

std::optional<QPointF> themeCardCentre(const QString& name, SettingsWindowController& controller)
{
    ThemeCard* card = themeCard(name, controller.themeGrid()->cards());
    if (!card) {
        return std::nullopt;
    }
    // The rectangle goes through QRectF to keep half pixels: a card 121 wide has its centre at
    // 60.5.
    return card->mapTo(card->window(), QRectF(card->rect()).center());
}

std::optional<QPointF> segmentCentre(const QString& chip, const QString& label, SettingsWindowController& controller)
{
    const auto found = controller.chips().find(chip);
    // The chip name has to match the map's key exactly, while labels are compared through
    // sameText.
    if (found == controller.chips().end() || !found->second->isVisible()) {
        return std::nullopt;
    }
    kit::SegmentedControl& control = *found->second;
    for (const SegmentFrame& segment : segmentFrames(control)) {
        if (ScriptLookups::sameText(segment.label, label)) {
            // Segment frames are in screen coordinates, so the corner is mapped back into the
            // window; the size carries over unchanged. A frame of 81 by 24 whose corner lands on
            // (10, 20) gives the point (50.5, 32).
            const QPoint topLeft = control.window()->mapFromGlobal(segment.frame.topLeft());
            return QRectF(QPointF(topLeft), QSizeF(segment.frame.size())).center();
        }
    }
    return std::nullopt;
}

} // namespace

QStringList splitOnce(const QString& text, QChar separator)
{
    qsizetype start = 0;
    while (start < text.size() && text[start] == separator) {
        ++start;
    }
    // A text made up of separators alone, or an empty one, gives no piece at all.
    if (start == text.size()) {
        return {};
    }
    const qsizetype at = text.indexOf(separator, start);
    // Splitting "::a:b:c" at a colon starts at 2 and finds the separator at 3, which gives "a" and
    // "b:c". For "key=" the separator is the last character, so "key" stands alone.
    if (at < 0 || at + 1 == text.size()) {
        return {text.mid(start, at < 0 ? -1 : at - start)};
    }
    return {text.mid(start, at - start), text.mid(at + 1)};
}

ThemeCard* themeCard(const QString& name, const std::vector<ThemeCard*>& cards)
{
    for (ThemeCard* card : cards) {
        if (ScriptLookups::sameText(card->theme().name, name)) {
            return card;
        }
    }
    return nullptr;
}

std::vector<SegmentFrame> segmentFrames(const kit::SegmentedControl& control)
{
    std::vector<SegmentFrame> out;
    for (int i = 0; i < control.count(); ++i) {
        const QRect local = control.segmentRect(i);
        out.push_back({control.label(i), QRect(control.mapToGlobal(local.topLeft()), local.size())});
    }
    return out;
}

std::optional<QPointF> settingsClickPoint(const QString& target, SettingsWindowController& controller)
{
    const QStringList parts = splitOnce(target, QLatin1Char(':'));
    if (parts.size() != 2) {
        return std::nullopt;
    }
    if (parts[0] == themePrefix) {
        // A theme name without a card is no failure yet: the target is then tried as a segment of
        // a chip called "theme".
        if (std::optional<QPointF> card = themeCardCentre(parts[1], controller)) {
            return card;
        }
    }
    return segmentCentre(parts[0], parts[1], controller);
}

std::vector<QPointF> clickPoints(const QStringList& targets, SettingsWindowController& controller)
{
    std::vector<QPointF> out;
    for (const QString& target : targets) {
        if (std::optional<QPointF> point = settingsClickPoint(target, controller)) {
            out.push_back(*point);
        }
    }
    return out;
}

std::optional<bool> fitsContent(const QWidget* view, const SettingsTabs& window)
{
    if (!view) {
        return std::nullopt;
    }
    // Heights of 400 and 401 count as fitting, 400 and 402 do not.
    return std::abs(window.contentHeight() - view->sizeHint().height()) <= 1;
}

} // namespace tf::app::SettingsTargets

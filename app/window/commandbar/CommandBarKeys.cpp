/*
 * Decides what the search field's keys do to the bar. The panel's event filter asks handlesKey
 * first and passes accepted presses to key, which moves the choice, steps out of a drill, closes
 * the bar or goes on to pressReturn.
 */
#include "app/shell/AppModel.h"
#include "app/shell/Selection.h"
#include "app/window/MainWindowController.h"
#include "app/window/commandbar/CommandBarPanel.h"
#include "app/window/commandbar/CommandHitsReader.h"
#include "core/themes/CommandSearch.h"

#include <QLineEdit>

#include <algorithm>

namespace tf::app {

// The keys the field hands to the bar; every other key types as usual.
bool CommandBarPanel::handlesKey(int key, Qt::KeyboardModifiers modifiers) const
{
    (void)modifiers;
    // Also asked for shortcut overrides, before the press itself, so it must change nothing. A key
    // accepted here needs its case in key().
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return true;
    case Qt::Key_Backspace:
        // With text in the field, Backspace deletes a character as usual.
        return drill_ && field_->text().isEmpty();
    default:
        return false;
    }
}

bool CommandBarPanel::key(int key, Qt::KeyboardModifiers modifiers)
{
    const int old = chosen_;
    switch (key) {
    case Qt::Key_Down:
        // With three results the choice stops at 2; with none the inner max turns -1 into 0.
        chosen_ = std::min(chosen_ + 1, std::max(static_cast<int>(shown_.size()) - 1, 0));
        moveChoice(old);
        return true;
    case Qt::Key_Up:
        chosen_ = std::max(chosen_ - 1, 0);
        moveChoice(old);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        pressReturn(modifiers);
        return true;
    case Qt::Key_Escape:
    case Qt::Key_Backspace:
        if (drill_) {
            setDrill(std::nullopt, std::nullopt);
        } else {
            close();
        }
        return true;
    default:
        return false;
    }
}

// Ctrl+Return searches for the words typed (at the top level only), Alt+Return
// sends the typed line to another list, a plain Return performs the choice.
void CommandBarPanel::pressReturn(Qt::KeyboardModifiers modifiers)
{
    const std::optional<QString> words = CommandSearch::searchWords(field_->text());
    if ((modifiers & Qt::ControlModifier) && !drill_ && words) {
        // Copied to a local because closing schedules the bar's deletion.
        QPointer<MainWindowController> controller = controller_;
        close();
        if (controller) {
            controller->model().setSelection(Selection::search(*words));
        }
        return;
    }
    if (!drill_ && !hitsReader_->answers(field_->text())) {
        // The modifiers are kept with the pending Return, so an Alt+Return is still one when the
        // hits arrive.
        returnPending_ = modifiers;
        hitsReader_->want(field_->text());
        return;
    }
    if (modifiers & Qt::AltModifier) {
        addToList(chosen_);
        return;
    }
    performResult(chosen_);
}

} // namespace tf::app

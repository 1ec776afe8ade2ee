/*
 * Answers the editing menu items for QLineEdit, QTextEdit and QPlainTextEdit, which share these
 * operations but no common base that declares them. A selector passes through three steps: whether
 * it is answered at all, whether the field can do it now, and the call on the concrete widget. The
 * field is held weakly, so once it is destroyed nothing is answered, enabled or performed.
 */
#include "kit/actions/TextCommands.h"

#include "kit/actions/ActionRouter.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTextEdit>

namespace tf::kit {

namespace {

// What the commands need to know of a field, whichever kind it is.
struct FieldState {
    // The defaults describe a missing or unknown field: with these values validate refuses every
    // selector.
    bool readOnly = true;
    bool selection = false;
    bool empty = true;
    bool undo = false;
    bool redo = false;
};

// The braced values must follow the member order of FieldState; all are bools, so a swapped pair
// would still compile. A null widget fails every cast and gets the defaults.
FieldState stateOf(QWidget* widget)
{
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        return {line->isReadOnly(), line->hasSelectedText(), line->text().isEmpty(), line->isUndoAvailable(),
            line->isRedoAvailable()};
    }
    if (auto* rich = qobject_cast<QTextEdit*>(widget)) {
        return {rich->isReadOnly(), rich->textCursor().hasSelection(), rich->document()->isEmpty(),
            rich->document()->isUndoAvailable(), rich->document()->isRedoAvailable()};
    }
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
        return {plain->isReadOnly(), plain->textCursor().hasSelection(), plain->document()->isEmpty(),
            plain->document()->isUndoAvailable(), plain->document()->isRedoAvailable()};
    }
    return {};
}

// A template because the three classes only happen to name these slots alike. "delete:" is left to
// perform, since they have no common slot for it.
template <typename Field>
void run(Field* field, const QString& selector)
{
    if (selector == QStringLiteral("undo:")) {
        field->undo();
    } else if (selector == QStringLiteral("redo:")) {
        field->redo();
    } else if (selector == QStringLiteral("cut:")) {
        field->cut();
    } else if (selector == QStringLiteral("copy:")) {
        field->copy();
    } else if (selector == QStringLiteral("paste:")) {
        field->paste();
    } else if (selector == QStringLiteral("selectAll:")) {
        field->selectAll();
    }
}

} // namespace

bool TextCommands::serves(const QWidget* widget)
{
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget)
        || qobject_cast<const QPlainTextEdit*>(widget);
}

bool TextCommands::ownsKeys(const QWidget* widget, const QKeyEvent& keys)
{
    // The cast only fits stateOf's parameter; the widget is just read. A read-only field claims no
    // keys.
    if (!serves(widget) || stateOf(const_cast<QWidget*>(widget)).readOnly) {
        return false;
    }
    return keys.matches(QKeySequence::DeleteStartOfWord) || keys.matches(QKeySequence::DeleteEndOfWord);
}

bool TextCommands::handles(const QString& selector) const
{
    static const QStringList answered{QStringLiteral("undo:"), QStringLiteral("redo:"), QStringLiteral("cut:"),
        QStringLiteral("copy:"), QStringLiteral("paste:"), QStringLiteral("delete:"), QStringLiteral("selectAll:")};
    // The pointer turns null when the field is destroyed.
    return widget_ && answered.contains(selector);
}

bool TextCommands::validate(QAction* item)
{
    const FieldState state = stateOf(widget_);
    const QString selector = ActionRouter::selector(item);
    if (selector == QStringLiteral("undo:")) {
        return !state.readOnly && state.undo;
    }
    if (selector == QStringLiteral("redo:")) {
        return !state.readOnly && state.redo;
    }
    if (selector == QStringLiteral("cut:") || selector == QStringLiteral("delete:")) {
        return !state.readOnly && state.selection;
    }
    if (selector == QStringLiteral("copy:")) {
        return state.selection;
    }
    if (selector == QStringLiteral("paste:")) {
        // Asks for text, so a clipboard that holds only an image leaves Paste disabled.
        return !state.readOnly && !QApplication::clipboard()->text().isEmpty();
    }
    // Reached by "selectAll:", the one answered selector not tested above.
    return !state.empty;
}

void TextCommands::perform(const QString& selector, QAction*)
{
    if (auto* line = qobject_cast<QLineEdit*>(widget_)) {
        if (selector == QStringLiteral("delete:")) {
            // Without a selection del() removes the character after the cursor; validate enables
            // Delete only with one.
            line->del();
        } else {
            run(line, selector);
        }
    } else if (auto* rich = qobject_cast<QTextEdit*>(widget_)) {
        if (selector == QStringLiteral("delete:")) {
            // textCursor() returns a copy, but the removal edits the shared document, so it need
            // not be set back.
            rich->textCursor().removeSelectedText();
        } else {
            run(rich, selector);
        }
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget_)) {
        if (selector == QStringLiteral("delete:")) {
            plain->textCursor().removeSelectedText();
        } else {
            run(plain, selector);
        }
    }
}

} // namespace tf::kit

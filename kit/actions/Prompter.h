#pragma once

#include "platform/error/TfError.h"

#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

namespace tf::kit {

// A question for the user: an alert, a yes-or-no confirmation or a short
// text. Texts are plain (names and titles from other people are shown as
// they are, never as markup).
struct Prompt {
    enum class Kind { alert, confirm, text };
    enum class Style { informational, warning, critical };

    Kind kind = Kind::alert;
    Style style = Style::informational;
    QString message;
    QString informative;
    // Button titles, the default first unless `defaultButton` names
    // another. A text prompt has OK and Cancel.
    QStringList buttons;
    // The index of the button Return presses, where it is not the first (a
    // confirmation that takes something away defaults to Cancel).
    std::optional<int> defaultButton;
    // Text prompts only.
    QString placeholder;
    QString text;

    // Optional controls under the texts of an alert or confirmation: a
    // wrapping note field, then a check box or, in its place, a secondary
    // label. The note field takes the focus.
    struct Note {
        QString placeholder;
        QString accessibleName;
    };
    struct Check {
        QString title;
        bool on = false;
    };
    std::optional<Note> note;
    std::optional<Check> check;
    // Shown only without a check box.
    QString secondaryLabel;
    // A pop-up of choices, under everything else.
    struct Choice {
        QStringList items;
        int selected = 0;
    };
    std::optional<Choice> choice;
    // A text shown whole under the others, read-only and selectable, in
    // the fixed-width font at the small size: a scrolling view of `size`,
    // or a wrapping label of it.
    struct Shown {
        QString text;
        QSize size;
        bool scrolls = true;
        QString accessibleName;
        QString identifier;
    };
    std::optional<Shown> shown;
    bool hasAccessories() const { return note || check || choice || !secondaryLabel.isEmpty() || shown; }
    // A sheet is shown on this window.
    QPointer<QWidget> window;
};

struct PromptAnswer {
    // Index into the prompt's buttons; -1 when it was closed without one.
    int button = -1;
    // What the text field held (text prompts).
    QString text;
    // What the note field held, and whether the check box was on (its
    // start state when the prompt has none).
    QString note;
    bool checked = false;
    // The index picked in the pop-up; -1 without one.
    int chosen = -1;
};

// A scripted answer that does not fit its prompt.
class PromptScriptError : public TfError {
public:
    using TfError::TfError;
};

// Asks prompts: on screen for the user, or from a script for tests and the
// automation mode.
class Prompter {
public:
    virtual ~Prompter() = default;

    // Application-modal: returns once answered.
    virtual PromptAnswer ask(const Prompt& prompt) = 0;
    // A sheet on `prompt.window` (window-modal, one at a time per window;
    // later ones wait their turn); `done` runs once it is answered.
    virtual void askSheet(const Prompt& prompt, std::function<void(PromptAnswer)> done) = 0;
};

} // namespace tf::kit

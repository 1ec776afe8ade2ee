#pragma once

#include "kit/actions/Prompter.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;

namespace tf::kit {

// An alert or confirmation with controls under its texts (a note field, a
// check box or a secondary label), which a message box cannot hold. Buttons
// sit in a row with the first, the default, at the trailing end; Escape
// closes it without a button.
class AccessoryDialog : public QDialog {
    Q_OBJECT

public:
    explicit AccessoryDialog(const Prompt& prompt, QWidget* parent = nullptr);

    // The button pressed, the note and the box once it has closed.
    PromptAnswer answer() const;

    QPlainTextEdit* noteField() const { return note_; }
    QCheckBox* checkBox() const { return check_; }
    QLabel* secondaryLabel() const { return secondary_; }
    QComboBox* choiceButton() const { return choice_; }
    // The prompt's shown text: a QPlainTextEdit or a QLabel.
    QWidget* shownText() const { return shown_; }

    // The note field's size.
    static constexpr int noteWidth = 280;
    static constexpr int noteHeight = 60;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeAccessories(const Prompt& prompt);
    QLayout* makeButtons(const QStringList& titles);
    QWidget* makeShown(const Prompt::Shown& shown, QWidget* parent) const;

    QPlainTextEdit* note_ = nullptr;
    QCheckBox* check_ = nullptr;
    QLabel* secondary_ = nullptr;
    QComboBox* choice_ = nullptr;
    QWidget* shown_ = nullptr;
    bool startsChecked_ = false;
    int pressed_ = -1;
};

} // namespace tf::kit

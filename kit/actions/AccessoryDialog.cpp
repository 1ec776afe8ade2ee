/*
 * Builds a dialog from a Prompt: an icon beside a column of texts and optional controls, with a
 * row of buttons below. The constructor creates just the controls the prompt asks for and leaves
 * the other pointers null, which is how answer() later tells what to read. A click stores the
 * button's index and then closes the dialog, so answer() is meant to be called afterwards, while
 * the dialog still exists.
 */
#include "kit/actions/AccessoryDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace tf::kit {

namespace {

QStyle::StandardPixmap iconOf(Prompt::Style style)
{
    switch (style) {
    case Prompt::Style::informational: return QStyle::SP_MessageBoxInformation;
    case Prompt::Style::warning: return QStyle::SP_MessageBoxWarning;
    case Prompt::Style::critical: return QStyle::SP_MessageBoxCritical;
    }
    // Reached just by a value outside the enumeration, since the switch covers the three styles.
    return QStyle::SP_MessageBoxInformation;
}

// Other people's names reach these labels, so they never read markup.
QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    // Wrapping lets a long text grow downwards within the column instead of widening the dialog.
    label->setWordWrap(true);
    label->setText(text);
    return label;
}

// Titles can carry names: "&" shows as itself, never as a mnemonic.
QString shownTitle(QString title)
{
    // "Save & Close" is stored as "Save && Close", which Qt draws with a single ampersand.
    return title.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

AccessoryDialog::AccessoryDialog(const Prompt& prompt, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(prompt.message);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(8);
    QLabel* message = plainLabel(prompt.message, this);
    QFont bold = message->font();
    bold.setBold(true);
    message->setFont(bold);
    texts->addWidget(message);
    if (!prompt.informative.isEmpty()) {
        texts->addWidget(plainLabel(prompt.informative, this));
    }
    // The box is added even when it holds no control: its fixed width still gives the text column
    // a minimum width.
    texts->addWidget(makeAccessories(prompt));

    auto* icon = new QLabel(this);
    icon->setTextFormat(Qt::PlainText);
    const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(iconOf(prompt.style), nullptr, this).pixmap(side, side));
    icon->setAlignment(Qt::AlignTop);

    auto* body = new QHBoxLayout;
    body->setSpacing(16);
    body->addWidget(icon, 0, Qt::AlignTop);
    body->addLayout(texts, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(16);
    layout->addLayout(body);
    // An empty list becomes a single OK, so there is a default button with index 0 in every case.
    layout->addLayout(makeButtons(prompt.buttons.isEmpty() ? QStringList{tr("OK")} : prompt.buttons));
    // Ties the dialog to its layout's size hint, so it fits its contents and the user cannot
    // resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QWidget* AccessoryDialog::makeAccessories(const Prompt& prompt)
{
    auto* box = new QWidget(this);
    auto* stack = new QVBoxLayout(box);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    if (prompt.note) {
        note_ = new QPlainTextEdit(box);
        note_->setPlaceholderText(prompt.note->placeholder);
        note_->setAccessibleName(prompt.note->accessibleName);
        note_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        note_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Tab moves on to the next control instead of typing a tab into the note.
        note_->setTabChangesFocus(true);
        note_->setFixedSize(noteWidth, noteHeight);
        stack->addWidget(note_);
    }
    // The check box and the secondary label share one place: when a prompt has both, the check box
    // wins and the label is not made.
    if (prompt.check) {
        check_ = new QCheckBox(shownTitle(prompt.check->title), box);
        check_->setChecked(prompt.check->on);
        startsChecked_ = prompt.check->on;
        stack->addWidget(check_);
    } else if (!prompt.secondaryLabel.isEmpty()) {
        secondary_ = plainLabel(prompt.secondaryLabel, box);
        secondary_->setForegroundRole(QPalette::PlaceholderText);
        stack->addWidget(secondary_);
    }
    if (prompt.choice) {
        choice_ = new QComboBox(box);
        for (const QString& item : prompt.choice->items) {
            choice_->addItem(item);
        }
        // Comes after the items are added, because an index can select only an entry that exists.
        choice_->setCurrentIndex(prompt.choice->selected);
        choice_->setFixedSize(300, 26);
        stack->addWidget(choice_);
    }
    if (prompt.shown) {
        shown_ = makeShown(*prompt.shown, box);
        stack->addWidget(shown_);
    }
    stack->addStretch(1);
    // The widest control sets the width: 280 by default, 300 with a choice, more if the shown text
    // needs it. A shown text 420 wide gives 420, one 200 wide leaves 280.
    int width = prompt.choice ? 300 : noteWidth;
    if (prompt.shown) {
        width = std::max(width, prompt.shown->size.width());
    }
    box->setFixedWidth(width);
    return box;
}

QWidget* AccessoryDialog::makeShown(const Prompt::Shown& shown, QWidget* parent) const
{
    // The small size is to the ordinary one as 11 points are to 13.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // An application font of 13 points gives 11 here, one of 26 gives 22.
    font.setPointSizeF(QApplication::font().pointSizeF() * 11.0 / 13.0);
    QWidget* widget = nullptr;
    if (shown.scrolls) {
        auto* view = new QPlainTextEdit(parent);
        // setReadOnly replaces the interaction flags, so the flags that add selection by keyboard
        // have to be set after it.
        view->setReadOnly(true);
        view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        view->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->document()->setDocumentMargin(6);
        view->setPlainText(shown.text);
        widget = view;
    } else {
        auto* label = plainLabel(shown.text, parent);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        widget = label;
    }
    widget->setFont(font);
    widget->setFixedSize(shown.size);
    widget->setAccessibleName(shown.accessibleName);
    widget->setObjectName(shown.identifier);
    return widget;
}

QLayout* AccessoryDialog::makeButtons(const QStringList& titles)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    // The first button, the default, ends the row.
    for (qsizetype i = titles.size() - 1; i >= 0; --i) {
        auto* button = new QPushButton(shownTitle(titles[i]), this);
        button->setProperty("tfIndex", int(i));
        // A dialog's push buttons are auto-default unless told otherwise, and the one with focus
        // would then take over Enter from the first button.
        button->setAutoDefault(false);
        if (i == 0) {
            button->setDefault(true);
        }
        connect(button, &QPushButton::clicked, this, [this, i] {
            // Stored before done(), which emits the finished signals and ends a modal loop, so
            // whoever reacts to either already finds the index.
            pressed_ = int(i);
            done(i == 0 ? QDialog::Accepted : QDialog::Rejected);
        });
        row->addWidget(button);
    }
    return row;
}

void AccessoryDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Puts the cursor in the note on each show, so typing goes there at once.
    if (note_) {
        note_->setFocus(Qt::OtherFocusReason);
    }
}

// Controls that were not made give neutral values: an empty note, an unchecked box (startsChecked_
// is set just along with a box) and choice -1. The button is -1 until one is clicked, and stays so
// after Escape.
PromptAnswer AccessoryDialog::answer() const
{
    PromptAnswer answer;
    answer.button = pressed_;
    answer.note = note_ ? note_->toPlainText() : QString();
    answer.checked = check_ ? check_->isChecked() : startsChecked_;
    answer.chosen = choice_ ? choice_->currentIndex() : -1;
    return answer;
}

} // namespace tf::kit

/*
 * Turns a prompt into a Qt dialog, runs it and translates the way it closed into a PromptAnswer.
 * ask blocks in a nested event loop and returns the answer, while askSheet queues the prompt under
 * its top-level window and hands the answer to a callback. For sheets, showNext opens the front of
 * the window's queue, and finished reads the answer, calls back and asks for the next. The state
 * behind this is sheets_, keyed by window; windowGone clears an entry when its window is
 * destroyed.
 */
#include "kit/actions/DialogPrompter.h"

#include "kit/actions/AccessoryDialog.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace tf::kit {

namespace {

QMessageBox::Icon iconOf(Prompt::Style style)
{
    switch (style) {
    case Prompt::Style::informational: return QMessageBox::Information;
    case Prompt::Style::warning: return QMessageBox::Warning;
    case Prompt::Style::critical: return QMessageBox::Critical;
    }
    // Reached only by a value outside the three enumerators; such a box gets no icon.
    return QMessageBox::NoIcon;
}

// Qt guesses rich text from a text's look; prompts carry other people's
// names and titles, so every label of the dialog shows plain text.
void plainLabels(QDialog* dialog)
{
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        label->setTextFormat(Qt::PlainText);
    }
}

QDialog* makeMessageBox(const Prompt& prompt, QWidget* parent)
{
    auto* box = new QMessageBox(parent);
    box->setIcon(iconOf(prompt.style));
    box->setTextFormat(Qt::PlainText);
    box->setText(prompt.message);
    box->setInformativeText(prompt.informative);
    const QStringList titles = prompt.buttons.isEmpty() ? QStringList{QObject::tr("OK")} : prompt.buttons;
    // The first title accepts, the last rejects and those between are plain actions: three titles
    // give accept, action, reject, and a single one is just accept. Qt takes a sole button, or the
    // only reject button, as the escape button, so Escape picks the last title.
    for (int i = 0; i < titles.size(); ++i) {
        QMessageBox::ButtonRole role = QMessageBox::ActionRole;
        if (i == 0) {
            role = QMessageBox::AcceptRole;
        } else if (i == titles.size() - 1) {
            role = QMessageBox::RejectRole;
        }
        QPushButton* button = box->addButton(titles[i], role);
        // The position in titles, which answerOf reads back; the role could not tell two middle
        // buttons apart.
        button->setProperty("tfIndex", i);
        if (i == prompt.defaultButton.value_or(0)) {
            box->setDefaultButton(button);
        }
    }
    // Runs after the informative text is set, since findChildren reaches only labels that already
    // exist.
    plainLabels(box);
    return box;
}

// The message in bold over the informative text, two labels as in every
// other prompt; the input dialog has room for one, so the second goes in
// below it.
void labelInputDialog(QInputDialog* dialog, const Prompt& prompt)
{
    // Set before the lookup below, as the label may not exist until it has a text.
    dialog->setLabelText(prompt.message);
    QLabel* message = dialog->findChild<QLabel*>();
    if (!message) {
        return;
    }
    QFont bold = message->font();
    bold.setBold(true);
    message->setFont(bold);
    // The input dialog lays itself out when first measured.
    static_cast<void>(dialog->sizeHint());
    auto* column = qobject_cast<QBoxLayout*>(dialog->layout());
    if (prompt.informative.isEmpty() || !column) {
        return;
    }
    auto* informative = new QLabel(prompt.informative, dialog);
    informative->setObjectName(QStringLiteral("informative"));
    informative->setWordWrap(true);
    column->insertWidget(column->indexOf(message) + 1, informative);
}

QDialog* makeInputDialog(const Prompt& prompt, QWidget* parent)
{
    auto* dialog = new QInputDialog(parent);
    labelInputDialog(dialog, prompt);
    dialog->setTextValue(prompt.text);
    if (!prompt.buttons.isEmpty()) {
        dialog->setOkButtonText(prompt.buttons.value(0));
    }
    if (prompt.buttons.size() > 1) {
        dialog->setCancelButtonText(prompt.buttons.value(1));
    }
    if (auto* field = dialog->findChild<QLineEdit*>()) {
        field->setPlaceholderText(prompt.placeholder);
        field->setMinimumWidth(260);
    }
    plainLabels(dialog);
    return dialog;
}

// Only an input dialog uses result: accepted is button 0, anything else is 1, and the text is
// returned either way. A message box reports the index stored on the clicked button; with no
// clicked button the answer keeps its defaults.
PromptAnswer answerOf(QDialog* dialog, int result)
{
    if (auto* accessories = qobject_cast<AccessoryDialog*>(dialog)) {
        return accessories->answer();
    }
    PromptAnswer answer;
    if (auto* input = qobject_cast<QInputDialog*>(dialog)) {
        answer.button = result == QDialog::Accepted ? 0 : 1;
        answer.text = input->textValue();
        return answer;
    }
    if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
        if (QAbstractButton* clicked = box->clickedButton()) {
            const QVariant index = clicked->property("tfIndex");
            answer.button = index.isValid() ? index.toInt() : -1;
        }
    }
    return answer;
}

} // namespace

QDialog* DialogPrompter::build(const Prompt& prompt, QWidget* parent)
{
    // Tested first, so the kind decides before accessories are looked at.
    if (prompt.kind == Prompt::Kind::text) {
        return makeInputDialog(prompt, parent);
    }
    if (prompt.hasAccessories()) {
        return new AccessoryDialog(prompt, parent);
    }
    return makeMessageBox(prompt, parent);
}

DialogPrompter::DialogPrompter(QObject* parent) : QObject(parent) {}

DialogPrompter::~DialogPrompter()
{
    // The sheets are children of their windows, not of this object, so they are deleted here.
    // showing is a QPointer, null once its dialog is gone, and deleting null does nothing.
    for (auto& [window, queue] : sheets_) {
        delete queue.showing;
    }
}

PromptAnswer DialogPrompter::ask(const Prompt& prompt)
{
    QDialog* dialog = build(prompt, nullptr);
    dialog->setWindowModality(Qt::ApplicationModal);
    const int result = dialog->exec();
    // Read before the delete, because the answer comes from the dialog's own widgets.
    const PromptAnswer answer = answerOf(dialog, result);
    delete dialog;
    return answer;
}

void DialogPrompter::askSheet(const Prompt& prompt, std::function<void(PromptAnswer)> done)
{
    QWidget* window = prompt.window ? prompt.window->window() : nullptr;
    if (!window) {
        // No window to hang it on: ask application-modal instead.
        done(ask(prompt));
        return;
    }
    // Looked up before operator[] creates the entry, so destroyed is connected once per entry and
    // not once per prompt.
    const bool fresh = sheets_.find(window) == sheets_.end();
    Queue& queue = sheets_[window];
    queue.waiting.push_back({prompt, std::move(done)});
    if (fresh) {
        connect(window, &QObject::destroyed, this, [this, window] { windowGone(window); });
    }
    if (!queue.showing) {
        showNext(window);
    }
}

void DialogPrompter::showNext(QWidget* window)
{
    const auto found = sheets_.find(window);
    if (found == sheets_.end()) {
        return;
    }
    Queue& queue = found->second;
    if (queue.waiting.empty()) {
        // The connection goes together with the entry: the next askSheet on this window counts as
        // fresh and connects again, without doubling it.
        disconnect(window, &QObject::destroyed, this, nullptr);
        sheets_.erase(found);
        return;
    }
    Pending next = std::move(queue.waiting.front());
    queue.waiting.pop_front();
    QDialog* dialog = build(next.prompt, window);
    dialog->setWindowModality(Qt::WindowModal);
    // Set before the signal below, so a slot on sheetBegins can already get this dialog from
    // sheetOn.
    queue.showing = dialog;
    queue.showingDone = std::move(next.done);
    connect(dialog, &QDialog::finished, this, [this, window, dialog](int result) { finished(window, dialog, result); });
    emit sheetBegins(window);
    dialog->open();
}

void DialogPrompter::finished(QWidget* window, QDialog* dialog, int result)
{
    const auto found = sheets_.find(window);
    // Ignores a dialog that is not the one on record for the window.
    if (found == sheets_.end() || found->second.showing != dialog) {
        return;
    }
    const PromptAnswer answer = answerOf(dialog, result);
    auto done = std::move(found->second.showingDone);
    found->second.showing = nullptr;
    // Deferred, since this runs inside the dialog's own finished signal.
    dialog->deleteLater();
    if (done) {
        done(answer);
    }
    showNext(window);
}

void DialogPrompter::windowGone(QWidget* window)
{
    const auto found = sheets_.find(window);
    if (found == sheets_.end()) {
        return;
    }
    // The queue is moved out and its entry erased before the callbacks run, so one that calls
    // askSheet cannot alter the list being walked. Here window serves only as a map key: the
    // widget is being destroyed and must not be used.
    Queue queue = std::move(found->second);
    sheets_.erase(found);
    if (queue.showingDone) {
        queue.showingDone(PromptAnswer{});
    }
    for (Pending& p : queue.waiting) {
        p.done(PromptAnswer{});
    }
}

QDialog* DialogPrompter::sheetOn(QWidget* window) const
{
    const auto found = sheets_.find(window);
    return found == sheets_.end() ? nullptr : found->second.showing.data();
}

} // namespace tf::kit

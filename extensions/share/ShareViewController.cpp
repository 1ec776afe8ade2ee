/*
 * Shows the share dialog and files what it holds as one inbox item. Inputs go to the reader, which
 * fills the shared fields; when it reports the end of a reading, the title and the note are
 * brought up to date from those fields. Adding asks the fields for the item again, lays the typed
 * title and chosen list over it and writes it to the inbox. Both ways out pass through end(),
 * whose exit code, once set, turns away further adds, endings and new drags.
 */
#include "extensions/share/ShareViewController.h"

#include "core/handoff/CapturedItems.h"
#include "core/model/values/Text.h"
#include "extensions/share/ShareDefaults.h"
#include "platform/error/TfError.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>

namespace tf::share {
namespace {

constexpr int kFieldWidth = 320;

} // namespace

// Members are set up in the order the header declares them: base_ comes before lists_, which reads
// it after the parameter has been moved from, and fields_ before reader_, which keeps a reference
// to it.
ShareViewController::ShareViewController(std::optional<QString> base, QWidget* parent)
    : QDialog(parent), base_(std::move(base)), lists_(SharedInbox::lists(base_)), reader_(fields_),
      titleField_(new QLineEdit), listPopup_(new QComboBox), note_(new QLabel), cancelButton_(new QPushButton),
      addButton_(new QPushButton)
{
    buildSheet();
    connect(&reader_, &ShareReader::finished, this, &ShareViewController::finishReading);
    connect(addButton_, &QPushButton::clicked, this, &ShareViewController::add);
    connect(cancelButton_, &QPushButton::clicked, this, &ShareViewController::cancel);
}

void ShareViewController::buildSheet()
{
    setWindowTitle(tr("Add to Tallyforge"));
    setAcceptDrops(true);
    auto* heading = new QLabel(tr("Add to Tallyforge"));
    QFont bold = heading->font();
    bold.setPixelSize(13);
    bold.setBold(true);
    heading->setFont(bold);
    titleField_->setPlaceholderText(tr("To-do"));
    titleField_->setFixedWidth(kFieldWidth);
    // One entry for each list in the same order, so an index into lists_ is also an index into the
    // popup; selectRememberedList() relies on this.
    for (const SharedInbox::ListChoice& choice : lists_)
        listPopup_->addItem(choice.title, choice.id);
    selectRememberedList();
    listPopup_->setVisible(!lists_.empty());
    note_->setTextFormat(Qt::PlainText);
    QFont small = note_->font();
    small.setPixelSize(11);
    note_->setFont(small);
    note_->setForegroundRole(QPalette::PlaceholderText);
    note_->setMaximumWidth(kFieldWidth);
    cancelButton_->setText(tr("Cancel"));
    addButton_->setText(tr("Add"));
    // Return adds; Escape cancels through reject().
    addButton_->setDefault(true);
    addButton_->setAutoDefault(true);
    cancelButton_->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancelButton_);
    buttons->addWidget(addButton_);
    auto* stack = new QVBoxLayout(this);
    stack->setSpacing(10);
    stack->setContentsMargins(16, 16, 16, 16);
    stack->addWidget(heading);
    stack->addWidget(titleField_);
    stack->addWidget(listPopup_);
    stack->addWidget(note_);
    stack->addLayout(buttons);
    // The dialog keeps to the size its contents ask for, and the user cannot resize it.
    stack->setSizeConstraint(QLayout::SetFixedSize);
}

// With nothing remembered, or a list that no longer exists, the popup stays on its first entry.
void ShareViewController::selectRememberedList()
{
    const auto remembered = ShareDefaults::lastList(base_);
    if (!remembered)
        return;
    for (std::size_t i = 0; i < lists_.size(); ++i) {
        if (lists_[i].id == *remembered) {
            listPopup_->setCurrentIndex(static_cast<int>(i));
            return;
        }
    }
}

void ShareViewController::readInputs(const std::vector<ShareInput>& inputs)
{
    reader_.read(inputs);
}

void ShareViewController::finishReading()
{
    // Must come before the proposal and the note, since the address may only now be taken from the
    // page.
    fields_.finish();
    const auto item = fields_.proposedItem();
    const QString proposed = item ? item->title : QString();
    // A drop after the first reading changes only a title the user left alone.
    if (titleField_->text() == proposedTitle_)
        titleField_->setText(proposed);
    // Updated even when the field was left alone. If "Milk" was proposed and the user typed "Oat
    // milk", later proposals keep missing the typed text and leave it standing. At the first
    // reading both sides are empty, so an untouched field is filled.
    proposedTitle_ = proposed;
    showNote(fields_.url().value_or(QString()));
}

void ShareViewController::showNote(const QString& text)
{
    // One line, its middle left out when long; the whole of it on hover.
    noteText_ = text;
    // Escaped because a tooltip shows text that looks like HTML as rich text; the label itself is
    // set to plain text and needs no escaping.
    note_->setToolTip(text.toHtmlEscaped());
    note_->setText(note_->fontMetrics().elidedText(text, Qt::ElideMiddle, kFieldWidth));
}

void ShareViewController::add()
{
    // Once the request has ended, a further call must not write a second item.
    if (exitCode_)
        return;
    const QString typed = Text::trimmed(titleField_->text());
    auto item = fields_.proposedItem();
    // Nothing usable was shared, so the typed title alone has to make the item.
    if (!item)
        item = CapturedItems::fromText(typed, std::nullopt, std::nullopt);
    // Nothing shared and nothing typed: Add then ends the request as a cancel, with code 1.
    if (!item) {
        cancel();
        return;
    }
    // An emptied title field keeps the title the item was proposed with.
    if (!typed.isEmpty())
        item->title = typed;
    const QVariant listID = listPopup_->currentData();
    // With no lists the index is -1, and the item goes in without a list being set here.
    if (listPopup_->currentIndex() >= 0 && listID.typeId() == QMetaType::QString) {
        item->listID = listID.toString();
        ShareDefaults::setLastList(*item->listID, base_);
    }
    try {
        SharedInbox::add(*item, base_);
    } catch (const TfError&) {
        // The request stays open after a failed write: no exit code is set and the buttons still
        // work, so the user can press Add again.
        showNote(tr("Couldn't save it. Open Tallyforge once, then try again."));
        return;
    }
    end(0);
}

void ShareViewController::cancel()
{
    end(1);
}

// Qt sends Escape and the closing of the window here, so both end the request with code 1 and emit
// ended().
void ShareViewController::reject()
{
    cancel();
}

void ShareViewController::end(int code)
{
    if (exitCode_)
        return;
    // Set before the signal, so a slot that calls add() or cancel() in answer to ended() returns
    // at once.
    exitCode_ = code;
    addButton_->setEnabled(false);
    cancelButton_->setEnabled(false);
    emit ended(code);
    QDialog::done(code == 0 ? QDialog::Accepted : QDialog::Rejected);
}

void ShareViewController::dragEnterEvent(QDragEnterEvent* event)
{
    if (!exitCode_ && (event->mimeData()->hasUrls() || event->mimeData()->hasText()))
        event->acceptProposedAction();
}

void ShareViewController::dropEvent(QDropEvent* event)
{
    // Starts another reading into the same fields. Those already filled keep their values, so a
    // drop only adds what is still missing: an address dropped after one has been taken does not
    // replace it.
    readInputs({ShareInput::fromMimeData(*event->mimeData())});
    event->acceptProposedAction();
}

} // namespace tf::share

// What a change of the text sets off: a restyle on the next turn for every
// change of characters, and for a change the person made the dirty mark and
// the delayed save; a moved caret brings the typing attributes along. Live
// changes of other editors only ever queue a refresh.
#include "app/page/PageEditor.h"

#include "app/page/ClickThroughLabel.h"
#include "app/page/PageAttachment.h"
#include "app/page/PageTextView.h"
#include "app/shell/AppModel.h"
#include "app/shell/DeferredItem.h"
#include "app/shell/DeferredWork.h"
#include "core/net/DiagnosticLog.h"
#include "core/sync/PageSession.h"
#include "kit/actions/UndoManager.h"
#include "kit/text/TextStorage.h"

#include <QDateTime>
#include <QTimer>

namespace tf::app {

namespace {

constexpr double saveDelay = 0.35;

} // namespace

void PageEditor::storageEdited(kit::TextRange range, bool charactersChanged)
{
    if (!charactersChanged)
        return;
    // A second edit before the restyle moves the first one's range: the
    // whole page then.
    if (unstyled_)
        restyleAll_ = true;
    unstyled_ = range;
    if (!restyleQueued_) {
        restyleQueued_ = true;
        QTimer::singleShot(0, this, [this] {
            restyleQueued_ = false;
            restyleEdited();
        });
    }
    textDidChange();
}

void PageEditor::textDidChange()
{
    if (programmatic_ || textView_->isComposing())
        return;
    // Told again by the document once its layout has the change.
    if (storage_->isChanging()) {
        changeDue_ = true;
        return;
    }
    trackChanges();
    if (refreshAfterComposing_)
        refresh();
}

QSet<QString> PageEditor::itemKeysOnPage()
{
    if (const std::optional<quint64> revision = storage_->revision();
        itemsFromRows_ && revision == itemsFromRows_->revision)
        return itemsFromRows_->keys;
    return itemKeysOf(paragraphs(nullptr, true));
}

QSet<QString> PageEditor::itemKeysOf(const std::vector<Paragraph>& lines)
{
    QSet<QString> keys;
    for (const Paragraph& line : lines) {
        if (line.attachment) {
            if (const auto ref = PageAttachment::ref(*line.attachment))
                keys.insert(PageAttachment::key(*line.attachment, *ref));
        } else if (line.info && line.info->kind == PageBlock::Kind::subtask && line.info->ref) {
            keys.insert(QStringLiteral("subtask:") + line.info->ref->toLower());
        }
    }
    return keys;
}

void PageEditor::scheduleSave()
{
    if (saveTask_)
        saveTask_->cancel();
    saveTask_ = std::make_shared<DeferredItem>([this] { save(); }, this);
    work_->run(saveTask_, saveDelay);
}

void PageEditor::selectionDidChange()
{
    if (!keepSelectedBlock_)
        selectedBlock_.reset();
    updateTypingAttributes();
    textView_->viewport()->update();
    updatePlaceholder();
}

void PageEditor::startSession(const QString& pageID)
{
    session_ = PageSession::create(model_.engineHandle(), model_.transportHandle(), pageID);
    static_cast<void>(openSession(QPointer<PageEditor>(this), session_));
}

// A session that does not open (offline, refused) stays, unopened, and is
// only logged: saves still go through it and the engine queues them.
QCoro::Task<void> PageEditor::openSession(QPointer<PageEditor> editor, std::shared_ptr<PageSession> session)
{
    // A named handler: this compiler destroys a temporary argument of an
    // awaited call twice.
    PageSession::ChangeHandler changed = [editor](std::vector<PageBlock>) {
        if (editor)
            QTimer::singleShot(0, editor.data(), [editor] {
                if (editor)
                    editor->refresh();
            });
    };
    try {
        co_await session->open(std::move(changed));
    } catch (const std::exception& error) {
        DiagnosticLog::shared().record(QStringLiteral("page"), error, QDateTime::currentDateTimeUtc());
    }
}

} // namespace tf::app

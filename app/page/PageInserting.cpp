// Outside content onto a page. Pasted text is typed in through the view,
// so the change tracking takes it as typing; a lone link line goes through
// the key model's paste. Files and web addresses become embeds at once,
// drawn from drafts, while their records are made through the model's one
// write path; a refused record leaves its embed on the page, as a failed
// upload does.
#include "app/page/PageEditor.h"

#include "app/page/PageAttachment.h"
#include "app/page/PageLineText.h"
#include "app/page/PageTextView.h"
#include "app/shell/AppModel.h"
#include "core/model/records/LinkRecord.h"
#include "core/pages/PageText.h"
#include "core/sync/DetailEdits.h"
#include "core/sync/LinkEdits.h"
#include "core/sync/SyncEngine.h"
#include "kit/actions/UndoManager.h"
#include "kit/text/TextStorage.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QTextCursor>

#include <algorithm>
#include <utility>

namespace tf::app {

namespace {

bool hasWhitespace(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

// By the name's last extension alone; a name without one, or with one no
// type claims, is generic data.
QString contentTypeOf(const QUrl& file)
{
    const QString generic = QStringLiteral("application/octet-stream");
    const QString extension = QFileInfo(file.fileName()).suffix();
    if (extension.isEmpty())
        return generic;
    const QMimeType type =
        QMimeDatabase().mimeTypeForFile(QStringLiteral("file.") + extension, QMimeDatabase::MatchExtension);
    return type.isValid() && !type.isDefault() ? type.name() : generic;
}

} // namespace

void PageEditor::pasteText(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (!hasWhitespace(trimmed) && PageText::linkLine(trimmed)) {
        if (const kit::TextRange selection = textView_->selectedRange(); selection.length > 0)
            replace(selection, {}, selection.location, std::nullopt);
        const KeyState before = keyState(false);
        const PageKeys::Key key = PageKeys::Key::pasted(trimmed);
        if (apply(PageKeys::press(key, before.state, PageLineText::newID), key, before.state))
            return;
    }
    QString cleaned = text;
    cleaned.remove(QChar::ObjectReplacementCharacter);
    if (cleaned.isEmpty())
        return;
    if (shouldChangeText(*textView_, textView_->selectedRange(), cleaned)) {
        QTextCursor cursor = textView_->textCursor();
        storage_->insertTyped(cursor, cleaned);
        countLayout();
        textView_->setTextCursor(cursor);
        textView_->ensureCursorVisible();
    }
}

void PageEditor::insertFiles(const std::vector<QUrl>& files, std::optional<int> position)
{
    int location = position.value_or(insertionPoint());
    for (const QUrl& file : files) {
        const QString itemID = PageLineText::newID();
        drafts_.insert_or_assign(QStringLiteral("file:") + itemID, PageDraft{PageDraft::File{std::nullopt, file.fileName()}});
        const int before = storage_->length();
        insertEmbed(PageAttachment::make(PageLineText::newID(), PageBlock::Kind::file, itemID), location);
        location += storage_->length() - before;
        model_.perform([taskID = taskID_, path = file.toLocalFile(), type = contentTypeOf(file), itemID](
                           SyncEngine& engine) -> QCoro::Task<void> {
            engine.details().attachFile(taskID, path, type, itemID);
            co_return;
        });
    }
}

void PageEditor::insertLink(const QString& address, const std::optional<QString>& title, std::optional<int> position)
{
    QString url = address.trimmed();
    if (!LinkRecord::isAddress(url) && url.contains(u'.') && !hasWhitespace(url))
        url = QStringLiteral("https://") + url;
    if (!LinkRecord::isAddress(url))
        return;
    const QString itemID = PageLineText::newID();
    drafts_.insert_or_assign(QStringLiteral("link:") + itemID, PageDraft{PageDraft::Link{url, title}});
    insertEmbed(PageAttachment::make(PageLineText::newID(), PageBlock::Kind::link, itemID),
        position.value_or(insertionPoint()));
    model_.perform([taskID = taskID_, url, title, itemID](SyncEngine& engine) -> QCoro::Task<void> {
        LinkEdits::NewLink facts;
        facts.title = title;
        engine.links().addLink(taskID, url, facts, itemID);
        QCoro::Task<void> describing = engine.describeFromPage(itemID);
        co_await std::move(describing);
    });
}

} // namespace tf::app

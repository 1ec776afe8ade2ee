// The item menu of a page: what a secondary click on an embed or a subtask
// line offers. The menu may stay open while the page changes under it, so
// each action finds its item again by the key its entry carries, and does
// nothing when the item is gone.
#include "app/page/PageEditor.h"

#include "app/page/PageAttachment.h"
#include "app/page/PageLineText.h"
#include "app/page/PageTextView.h"
#include "app/shell/AppModel.h"
#include "app/shell/ProgramPasteboard.h"
#include "app/shell/Questions.h"
#include "core/net/DiagnosticLog.h"
#include "core/media/FileCache.h"
#include "core/sync/LinkEdits.h"
#include "core/sync/SubtaskEdits.h"
#include "core/sync/SyncEngine.h"
#include "kit/desktop/AppPasteboard.h"
#include "kit/actions/UndoManager.h"
#include "kit/desktop/Workspace.h"
#include "kit/text/TextStorage.h"

#include <QAction>
#include <QMenu>

namespace tf::app {

namespace {

std::optional<PageChild> childWithKey(const PageChildren& children, const QString& key)
{
    for (const PageChild& child : children.ordered())
        if (child.key() == key)
            return child;
    return std::nullopt;
}

template <class Record>
std::optional<Record> recordWithKey(const PageChildren& children, const std::optional<QString>& key)
{
    if (!key)
        return std::nullopt;
    const std::optional<PageChild> child = childWithKey(children, *key);
    if (!child)
        return std::nullopt;
    if (const auto* record = std::get_if<Record>(&child->record))
        return *record;
    return std::nullopt;
}

// What a rename starts from: a subtask's title, a link's (empty without
// one); none for other items and items that are gone.
std::optional<QString> titleOf(const PageChildren& children, const QString& key)
{
    if (const auto subtask = recordWithKey<SubtaskRecord>(children, key))
        return subtask->title;
    if (const auto link = recordWithKey<LinkRecord>(children, key))
        return link->title.value_or(QString());
    return std::nullopt;
}

bool hasBlock(const std::vector<PageEditor::Paragraph>& lines, const QString& blockID)
{
    return std::any_of(lines.begin(), lines.end(), [&](const auto& line) { return PageEditor::lineBlockID(line) == blockID; });
}

// The block of the first line showing the item; none without a key.
std::optional<QString> blockOfKey(const std::vector<PageEditor::Paragraph>& lines, const std::optional<QString>& key)
{
    if (!key)
        return std::nullopt;
    for (const PageEditor::Paragraph& line : lines)
        if (PageEditor::itemKeyOf(line) == key)
            return PageEditor::lineBlockID(line);
    return std::nullopt;
}

// The target's line: the one with its block id while there is one, else
// the line that shows its item now.
std::optional<QString> blockOfTarget(const std::vector<PageEditor::Paragraph>& lines,
    const PageEditor::MenuTarget& target)
{
    if (target.blockID && hasBlock(lines, *target.blockID))
        return target.blockID;
    return blockOfKey(lines, target.key);
}

// Opens the cached copy in the desktop's application for its type; a copy
// that cannot be fetched opens nothing.
QCoro::Task<void> openCachedCopy(FileRecord file, std::shared_ptr<FileCache> files, std::weak_ptr<SyncEngine> engine)
{
    try {
        const std::shared_ptr<SyncEngine> running = engine.lock();
        if (!running)
            co_return;
        QCoro::Task<QString> copying = files->file(std::move(file), *running);
        const QString path = co_await std::move(copying);
        kit::Workspace::shared().openUrl(QUrl::fromLocalFile(path));
    } catch (const std::exception& error) {
        DiagnosticLog::shared().record(QStringLiteral("page"), error, QDateTime::currentDateTimeUtc());
    }
}

} // namespace

std::optional<PageEditor::MenuTarget> PageEditor::menuTarget(const QAction* item)
{
    if (!item || item->data().metaType() != QMetaType::fromType<MenuTarget>())
        return std::nullopt;
    return item->data().value<MenuTarget>();
}

std::unique_ptr<QMenu> PageEditor::itemMenu(const std::optional<QString>& blockID, const std::optional<QString>& key,
    PageBlock::Kind kind)
{
    auto menu = std::make_unique<QMenu>();
    const QVariant target = QVariant::fromValue(MenuTarget{blockID, key, kind});
    const auto add = [&](const QString& title, void (PageEditor::*action)(const QAction*)) {
        QAction* item = menu->addAction(title);
        item->setData(target);
        connect(item, &QAction::triggered, this, [this, item, action] { (this->*action)(item); });
    };
    using Kind = PageBlock::Kind;
    if (kind == Kind::subtask) {
        const auto subtask = recordWithKey<SubtaskRecord>(children_, key);
        add(subtask && subtask->completed ? tr("Reopen") : tr("Complete"), &PageEditor::toggleItem);
        add(tr("Rename\u2026"), &PageEditor::renameItem);
        add(tr("Make a To-do"), &PageEditor::promoteItem);
    }
    if (kind == Kind::file || kind == Kind::link)
        add(tr("Open"), &PageEditor::openItem);
    if (kind == Kind::file)
        add(tr("Quick Look"), &PageEditor::quickLookItem);
    if (kind == Kind::link) {
        add(tr("Copy Address"), &PageEditor::copyItem);
        add(tr("Rename\u2026"), &PageEditor::renameItem);
    }
    add(tr("Write Above"), &PageEditor::writeAboveItem);
    if (!blockID && key)
        add(tr("Place on the Page"), &PageEditor::placeItem);
    menu->addSeparator();
    add(tr("Delete"), &PageEditor::deleteItem);
    return menu;
}

std::unique_ptr<QMenu> PageEditor::itemMenu(QPointF point, PageTextView& view)
{
    const std::optional<ItemHit> hit = itemHit(point, view);
    if (!hit)
        return nullptr;
    const bool onPage = &view == textView_;
    if (onPage && hit->kind != PageBlock::Kind::subtask) {
        textView_->setFocus(Qt::OtherFocusReason);
        selectBlock(hit->blockID);
    }
    return itemMenu(onPage ? hit->blockID : std::nullopt, hit->key, hit->kind);
}

void PageEditor::toggleItem(const QAction* item)
{
    const std::optional<MenuTarget> target = menuTarget(item);
    if (target && target->key)
        toggleSubtask(*target->key);
}

void PageEditor::quickLookItem(const QAction* item)
{
    const std::optional<MenuTarget> target = menuTarget(item);
    if (target && target->key)
        quickLook(*target->key);
}

// The answer is compared with the title the item has once it is given:
// the prompt lets the page and the store change meanwhile.
void PageEditor::renameItem(const QAction* item)
{
    const std::optional<MenuTarget> target = menuTarget(item);
    if (!target || !target->key)
        return;
    const QString key = *target->key;
    const std::optional<QString> shown = titleOf(children_, key);
    if (!shown)
        return;
    const bool isSubtask = recordWithKey<SubtaskRecord>(children_, key).has_value();
    const QPointer<PageEditor> self(this);
    const std::optional<QString> answer = askForText(model_.prompter(),
        isSubtask ? tr("Rename Subtask") : tr("Rename Link"), QString(), QString(), *shown);
    if (!self || !answer)
        return;
    const std::optional<QString> now = titleOf(children_, key);
    const QString title = answer->trimmed();
    if (!now || title.isEmpty() || title == *now)
        return;
    model_.perform([id = childID(key), title, isSubtask](SyncEngine& engine) -> QCoro::Task<void> {
        if (isSubtask)
            engine.subtasks().renameSubtask(id, title);
        else
            engine.links().renameLink(id, title);
        co_return;
    });
}

void PageEditor::openItem(const QAction* item)
{
    const std::optional<MenuTarget> target = menuTarget(item);
    if (!target || !target->key)
        return;
    if (target->kind == PageBlock::Kind::file) {
        if (const auto file = recordWithKey<FileRecord>(children_, target->key))
            openCachedCopy(*file, fileCache(), model_.engineHandle());
        return;
    }
    openLink(*target->key);
}

void PageEditor::copyItem(const QAction* item)
{
    const std::optional<MenuTarget> target = menuTarget(item);
    if (!target)
        return;
    const auto link = recordWithKey<LinkRecord>(children_, target->key);
    if (!link)
        return;
    kit::AppPasteboard& pasteboard = ProgramPasteboard::shared();
    pasteboard.clear();
    pasteboard.setText(link->url);
}

// Only a subtask that is stored: a line typed just now has no record to
// make a to-do of until the page is saved.
void PageEditor::promoteItem(const QAction* item)
{
    const std::optional<MenuTarget> target = menuTarget(item);
    if (!target)
        return;
    const auto subtask = recordWithKey<SubtaskRecord>(children_, target->key);
    if (!subtask)
        return;
    model_.perform([id = subtask->id](SyncEngine& engine) -> QCoro::Task<void> {
        engine.subtasks().promoteSubtask(id);
        co_return;
    });
}

// An item put on the page meanwhile, here or by another device, is not
// placed a second time.
void PageEditor::placeItem(const QAction* item)
{
    const std::optional<MenuTarget> target = menuTarget(item);
    if (!target || !target->key || itemKeysOnPage().contains(*target->key))
        return;
    const std::optional<PageChild> child = childWithKey(children_, *target->key);
    if (!child)
        return;
    const QString block = PageLineText::newID();
    if (const auto* subtask = std::get_if<SubtaskRecord>(&child->record)) {
        kit::AttributedText text;
        if (const std::optional<Newline> ending = lastLineEnding())
            text.append(QStringLiteral("\n"), ending->keys, ending->paragraph);
        const LineAttributes a = attributes({block, PageBlock::Kind::subtask, std::nullopt, subtask->id});
        text.append(subtask->title, a.keys, a.paragraph);
        replace({storage_->length(), 0}, text, std::nullopt, std::nullopt);
    } else {
        const PageBlock::Kind kind =
            std::holds_alternative<FileRecord>(child->record) ? PageBlock::Kind::file : PageBlock::Kind::link;
        insertEmbed(PageAttachment::make(block, kind, child->id()), storage_->length());
    }
    spareOnUndo({*target->key});
}

void PageEditor::writeAboveItem(const QAction* item)
{
    const std::optional<MenuTarget> target = menuTarget(item);
    if (!target)
        return;
    std::optional<QString> block = blockOfTarget(paragraphs(nullptr, true), *target);
    if (!block && target->key && childWithKey(children_, *target->key)) {
        placeLeftovers();
        block = blockOfKey(paragraphs(nullptr, true), target->key);
    }
    if (!block)
        return;
    const KeyState before = keyState(false);
    textView_->show();
    textView_->setFocus(Qt::OtherFocusReason);
    const PageKeys::State above = PageKeys::lineAbove(*block, before.state, PageLineText::newID);
    apply(PageKeys::Outcome::change(above), PageKeys::Key::returnKey(), before.state);
}

// An item on the page loses its line, which undo brings back; one among
// the leftovers is deleted itself.
void PageEditor::deleteItem(const QAction* item)
{
    const std::optional<MenuTarget> target = menuTarget(item);
    if (!target)
        return;
    if (const std::optional<QString> block = blockOfTarget(paragraphs(nullptr, true), *target)) {
        removeBlock(*block);
        return;
    }
    if (!target->key)
        return;
    itemRemoved(*target->key);
    updateLeftovers();
    updateHeights();
}

} // namespace tf::app

// The page's items under the pointer: which embed card or subtask line lies
// at a point, and what ticking, opening and selecting one does.
#include "app/page/PageEditor.h"

#include "app/page/PageAttachment.h"
#include "app/page/PageTextView.h"
#include "app/shell/AppModel.h"
#include "app/views/marks/PlayActionMotion.h"
#include "core/net/DiagnosticLog.h"
#include "core/present/ForgivingRead.h"
#include "core/sync/SubtaskEdits.h"
#include "core/sync/SyncEngine.h"
#include "core/themes/Appearance.h"
#include "core/themes/StoreAppearance.h"
#include "core/themes/ThemeSoundPlayer.h"
#include "kit/actions/UndoManager.h"
#include "kit/desktop/OutsideLink.h"
#include "kit/desktop/Workspace.h"
#include "kit/text/TextStorage.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace tf::app {

namespace {

// The two fields count differently: `index` from the start of the document's text, `fragment` in
// viewport coordinates with the scrolling taken off.
struct LineAtPoint {
    // The character nearest the point on its line.
    int index = 0;
    // The whole line with the room its paragraph leaves above and below it.
    QRectF fragment;
};

// The line of `view` nearest to `point` (viewport coordinates) and the
// character on it nearest the point; none when the point lies above or
// below that line's room.
std::optional<LineAtPoint> lineAtPoint(QPointF point, const PageTextView& view)
{
    const QTextDocument* document = view.document();
    // The layout knows nothing of scrolling, so it is added here and taken off the result. With
    // the view scrolled by 300, a point at 20 is looked up at 320, and a line found at 310 is
    // handed back at 10.
    const QPointF scroll(view.horizontalScrollBar()->value(), view.verticalScrollBar()->value());
    const QPointF at = point + scroll;
    // A fuzzy hit gives the nearest position even for a point well outside the text, hence the
    // check against the line's room below.
    const int position = document->documentLayout()->hitTest(at, Qt::FuzzyHit);
    if (position < 0)
        return std::nullopt;
    const QTextBlock block = document->findBlock(position);
    const QTextLayout* layout = block.layout();
    if (!layout || layout->lineCount() == 0)
        return std::nullopt;
    const QPointF origin = layout->position();
    int nearest = 0;
    for (int i = 0; i < layout->lineCount(); ++i)
        if (origin.y() + layout->lineAt(i).y() <= at.y())
            nearest = i;
    const QTextLine line = layout->lineAt(nearest);
    // The margins belong to the paragraph's first and last line. A single line at 100, 20 high,
    // with margins of 6 and 4 has its room from 94 to 124.
    const double top = origin.y() + line.y() - (nearest == 0 ? block.blockFormat().topMargin() : 0);
    const double bottom = origin.y() + line.y() + line.height()
        + (nearest == layout->lineCount() - 1 ? block.blockFormat().bottomMargin() : 0);
    if (at.y() < top || at.y() > bottom)
        return std::nullopt;
    const double margin = document->documentMargin();
    const QRectF fragment(margin, top, document->textWidth() - 2 * margin, bottom - top);
    int inBlock = line.xToCursor(at.x() - origin.x(), QTextLine::CursorOnCharacter);
    // The cursor position can fall behind the line's last character, where the next line begins. A
    // line from 10 with 5 characters is held to 10 to 14. An empty line has no such range, as its
    // upper bound would lie below the lower one, and takes its start.
    if (line.textLength() > 0)
        inBlock = std::clamp(inBlock, line.textStart(), line.textStart() + line.textLength() - 1);
    else
        inBlock = line.textStart();
    return LineAtPoint{block.position() + inBlock, fragment.translated(-scroll)};
}

} // namespace

std::optional<PageEditor::ItemHit> PageEditor::itemHit(QPointF point, const PageTextView& view)
{
    const kit::TextStorage& text = view.storage();
    if (text.length() == 0)
        return std::nullopt;
    const std::optional<LineAtPoint> line = lineAtPoint(point, view);
    // An empty last line begins at the text's length, where there is no character to ask about.
    if (!line || line->index >= text.length())
        return std::nullopt;
    if (const kit::TextAttachmentPtr attachment = text.attachment(line->index);
        attachment && attachment->type() == PageAttachment::type) {
        // The character found is merely the nearest on the line, so a point beside the card is
        // turned away here and not tried as a subtask.
        const QRectF card = view.characterRect(line->index);
        if (!card.contains(point))
            return std::nullopt;
        // A card without a ref is still a hit and can be selected by its block; it just carries no
        // key.
        const std::optional<QString> ref = PageAttachment::ref(*attachment);
        return ItemHit{PageAttachment::blockID(*attachment),
            ref ? std::optional<QString>(PageAttachment::key(*attachment, *ref)) : std::nullopt,
            PageAttachment::kind(*attachment), point.x() - card.left(), card};
    }
    // A subtask's line counts over its full width and its paragraph's margins, unlike a card.
    const std::optional<ParagraphInfo> info = ParagraphInfo::from(text.attributes(line->index), false);
    if (!info || info->kind != PageBlock::Kind::subtask || !info->ref)
        return std::nullopt;
    return ItemHit{info->block, QStringLiteral("subtask:") + info->ref->toLower(), PageBlock::Kind::subtask,
        point.x() - line->fragment.left(), line->fragment};
}

void PageEditor::selectBlock(const std::optional<QString>& blockID)
{
    if (!blockID)
        return;
    const std::vector<Paragraph> lines = paragraphs(nullptr, true);
    const auto found = std::find_if(lines.begin(), lines.end(),
        [&](const Paragraph& line) { return lineBlockID(line) == blockID; });
    if (found == lines.end())
        return;
    // On a subtask the cursor goes behind its text, on any other line to its start, which for a
    // card is just before it.
    const bool subtaskLine = !found->attachment && found->info && found->info->kind == PageBlock::Kind::subtask;
    // Up only while the range is being set; left up, it would also cover later moves of the
    // cursor.
    keepSelectedBlock_ = true;
    selectedBlock_ = blockID;
    textView_->setSelectedRange({subtaskLine ? found->range.end() : found->range.location, 0});
    keepSelectedBlock_ = false;
    textView_->viewport()->update();
    relayout();
}

void PageEditor::toggleSubtask(const QString& key)
{
    const auto subtask = std::find_if(children_.subtasks.begin(), children_.subtasks.end(),
        [&](const SubtaskRecord& record) { return QStringLiteral("subtask:") + record.id.toLower() == key; });
    if (subtask != children_.subtasks.end()) {
        // Only ticking has sound and motion; taking a tick back is silent.
        if (!subtask->completed)
            startCheckMotion(key);
        // The id and the new value are copied now, because the loaded children may have changed by
        // the time the work runs.
        model_.perform([id = subtask->id, completed = !subtask->completed](SyncEngine& engine) -> QCoro::Task<void> {
            engine.subtasks().setSubtask(id, completed);
            co_return;
        });
        return;
    }
    // A subtask that is not among the loaded children may be a draft. Its flag is flipped in
    // memory, so the view is asked to repaint here.
    const auto draft = drafts_.find(key);
    if (draft == drafts_.end())
        return;
    auto* flag = std::get_if<PageDraft::Subtask>(&draft->second.value);
    if (!flag)
        return;
    if (!flag->completed)
        startCheckMotion(key);
    flag->completed = !flag->completed;
    textView_->viewport()->update();
}

void PageEditor::startCheckMotion(const QString& key)
{
    playCheckSound();
    const QString id = key.toLower();
    model_.startActionMotion({ActionMotion::Action::check(id)});
    // The start is read back from the model, so that the drawing counts from the same moment as
    // the model does. Under reduced motion the sound has played and the motion is noted, but no
    // frames are run.
    const std::optional<QDateTime> since = model_.checkMotion(id);
    if (!since || model_.reduceMotion())
        return;
    redrawCards();
    // The motion is not tied to the editor and can outlast it, so each frame first checks that the
    // editor is still there.
    QPointer<PageEditor> self(this);
    static_cast<void>(playActionMotion(
        MotionContext{&model_.clock(), {}}, *since,
        [self](const ActionMotion&) {
            if (self)
                self->redrawCards();
        },
        {}));
}

// The signed-in account's look decides, the program's default while no
// account's store is open.
void PageEditor::playCheckSound()
{
    const AppModel& session = model_.primary() ? *model_.primary() : model_;
    const Appearance look =
        present::orNeutral([&] { return themes::appearance(session.store()); }, Appearance::defaultAppearance());
    if (look.soundOn)
        ThemeSoundPlayer::shared().play(look.sound());
}

void PageEditor::openLink(const QString& key)
{
    const auto link = std::find_if(children_.links.begin(), children_.links.end(),
        [&](const LinkRecord& record) { return PageChild(record).key() == key; });
    if (link == children_.links.end())
        return;
    // Strict parsing turns a malformed address into an invalid one. An address such as
    // "example.test/a" does parse, as a relative path, but has no scheme and is dropped too.
    const QUrl url(link->url, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return;
    // Without a prompter there is nobody to ask, so an address that would need a question is not
    // opened.
    if (kit::Prompter* prompter = model_.prompter())
        kit::openOutsideLink(url, kit::Workspace::shared(), *prompter, window());
    else if (kit::opensWithoutAsking(url))
        kit::Workspace::shared().openUrl(url);
}

void PageEditor::quickLook(const QString& key)
{
    const auto file = std::find_if(children_.files.begin(), children_.files.end(),
        [&](const FileRecord& record) { return PageChild(record).key() == key; });
    if (file == children_.files.end() || !previewer_)
        return;
    static_cast<void>(previewFile(previewer_, *file, model_.engineHandle()));
}

// Takes its arguments by value because it runs on after quickLook() has returned. The engine is
// held weakly, so an open preview does not keep it alive.
QCoro::Task<void> PageEditor::previewFile(Previewer previewer, FileRecord file, std::weak_ptr<SyncEngine> engine)
{
    try {
        QCoro::Task<void> showing = previewer({std::move(file)}, std::move(engine));
        // Nobody awaits this coroutine, so an error not caught here would go unnoticed.
        co_await std::move(showing);
    } catch (const std::exception& error) {
        DiagnosticLog::shared().record(QStringLiteral("page"), error, QDateTime::currentDateTimeUtc());
    }
}

} // namespace tf::app

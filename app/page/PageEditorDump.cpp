// The page read back as the automation mode and the tests see it: one
// dump line per line of a view, the tiled children with whether their
// picture has arrived, and where a line lies.
#include "app/page/PageEditor.h"

#include "app/page/PageAttachment.h"
#include "app/page/PageLineText.h"
#include "app/page/PageTextView.h"
#include "kit/actions/UndoManager.h"
#include "kit/text/TextStorage.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

namespace tf::app {

using PageLineText::markKey;
using PageLineText::trimmedSpaces;

namespace {

// Writes a look as its kind, a colon and its title, such as "subtask:[x] Sand the boards". A
// divider is the bare word, as it has no title to show.
QString embedLine(const EmbedLook& look)
{
    switch (look.kind) {
    case PageBlock::Kind::divider:
        return QStringLiteral("divider");
    case PageBlock::Kind::subtask:
        return QStringLiteral("subtask:") + (look.completed ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) + look.title;
    case PageBlock::Kind::file:
    case PageBlock::Kind::link:
    case PageBlock::Kind::note:
        return PageBlock::rawValue(look.kind) + u':' + look.title;
    case PageBlock::Kind::text:
        break;
    }
    return QStringLiteral("text:") + look.title;
}

} // namespace

std::vector<QString> PageEditor::describeLines(const PageTextView* view)
{
    // A pointer that is neither the main view nor the leftovers reads the end view's storage.
    // Paragraph ranges index into the text of the storage they came from, so both must use the
    // same one.
    const kit::TextStorage* storage = view == textView_ ? storage_.get()
        : view == leftovers_                             ? leftoverStorage_.get()
                                                         : endStorage_.get();
    const QString text = storage->text();
    std::vector<QString> out;
    for (const Paragraph& line : paragraphs(storage, true)) {
        const QString words = text.mid(line.range.location, line.range.length);
        if (line.attachment) {
            // A card whose look can't be found adds no line, so the result can be shorter than the
            // page.
            if (const std::optional<EmbedLook> shown = look(*line.attachment))
                out.push_back(embedLine(*shown));
            continue;
        }
        if (line.info && line.info->kind == PageBlock::Kind::subtask) {
            // A subtask whose state isn't known is written as open.
            const bool done = subtaskDone(line.info->ref, std::nullopt).value_or(false);
            out.push_back(QStringLiteral("subtask:") + (done ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) + words);
            continue;
        }
        // Blank lines are dropped only here, after the subtask case, so a subtask with an empty
        // title still gets its line.
        if (trimmedSpaces(words).isEmpty())
            continue;
        const QString prefix = line.info && line.info->style ? PageBlock::rawValue(*line.info->style) : QStringLiteral("text");
        out.push_back(prefix + u':' + words);
    }
    return out;
}

// Maps each tiled child's dump line to whether its picture is held. The look comes from looks_
// first and from drafts_ only when looks_ has no entry for the key.
std::map<QString, bool> PageEditor::describeChildren() const
{
    std::map<QString, bool> out;
    for (const PageChild& child : children_.ordered()) {
        std::optional<EmbedLook> shown;
        if (const auto found = looks_.find(child.key()); found != looks_.end())
            shown = found->second;
        else if (const auto draft = drafts_.find(child.key()); draft != drafts_.end())
            shown = draft->second.look();
        if (!shown || !shown->tile)
            continue;
        // The line's text is the map key, so two children with the same kind and title share one
        // entry, and the first in order decides its value.
        out.try_emplace(embedLine(*shown), pictures_.contains(child.key()));
    }
    return out;
}

// The rows of glyphs alone: a block's bounding rectangle also holds the
// room its paragraph leaves above and below.
QRectF PageEditor::textRect(const Paragraph& paragraph) const
{
    const QRectF rows = lineRectInView(paragraph);
    // A null rectangle is returned as it is; moving it would give it a position that looks like a
    // real place.
    if (rows.isNull())
        return {};
    // Shifts from the viewport's coordinates to the editor's. With the viewport at (1, 1) in a
    // text view at (0, 40), a row at (10, 20) lands at (11, 61).
    return rows.translated(textView_->mapTo(this, textView_->viewport()->pos()));
}

} // namespace tf::app

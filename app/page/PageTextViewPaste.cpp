/*
 * Brings the paste commands and Qt's own paste paths together in insertFromMimeData, which offers
 * the contents to the editor before falling back to the base class.
 */
#include "app/page/PageTextView.h"

#include "app/page/PageEditor.h"
#include "app/page/PagePasteOffer.h"
#include "app/shell/ProgramPasteboard.h"
#include "kit/desktop/AppPasteboard.h"

#include <QMimeData>
#include <QStringList>

namespace tf::app {

namespace {

const QStringList& pasteSelectors()
{
    static const QStringList selectors{
        QStringLiteral("paste:"), QStringLiteral("pasteAsPlainText:"), QStringLiteral("pasteAsRichText:")};
    return selectors;
}

bool hasPlainText(const QMimeData& data)
{
    return data.hasText() && !data.text().isEmpty();
}

} // namespace

bool PageTextView::handles(const QString& selector) const
{
    return pasteSelectors().contains(selector);
}

// Plain text can be pasted into any of the three views unless it is read-only. Contents without
// it, such as a picture alone, need the page view, an editor and an offer that decides on
// something.
bool PageTextView::validate(QAction*)
{
    const QMimeData* contents = ProgramPasteboard::shared().contents();
    if (isReadOnly() || !contents)
        return false;
    if (hasPlainText(*contents))
        return true;
    return !isLeftovers && !isEnd && editor && PagePasteOffer::of(*contents).decide().kind != PagePaste::Case::nothing;
}

// The selector is ignored: all three paste forms do the same.
void PageTextView::perform(const QString&, QAction*)
{
    pasteFromPasteboard();
}

void PageTextView::pasteFromPasteboard()
{
    if (const QMimeData* contents = ProgramPasteboard::shared().contents())
        insertFromMimeData(contents);
}

void PageTextView::insertFromMimeData(const QMimeData* source)
{
    if (!source || isReadOnly())
        return;
    // Comes before the editor's paste, which would otherwise act while text is still being
    // composed.
    commitComposition();
    if (!isLeftovers && !isEnd && editor && editor->paste(*source))
        return;
    kit::TextView::insertFromMimeData(source);
}

} // namespace tf::app

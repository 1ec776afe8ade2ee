#pragma once

#include "core/pages/PageBlock.h"
#include "kit/text/TextRange.h"

#include <QFont>
#include <QPointer>
#include <QRectF>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QTextBlock;

namespace tf::app {

class PageEditor;
class PageTextView;
struct Palette;

// What a page view draws behind its text: the box of each subtask line with
// its tick motion and the ring of a selected one, the bullet or number in
// front of each list line, the bar beside each quote line, the marks of the
// empty line after a final line break, and code runs filled with rounded
// ends. Nothing without the editor. Main thread only.
class PageLayoutManager {
public:
    PageLayoutManager(QPointer<PageEditor> editor, PageTextView& view);

    // Draws the decorations of every line that reaches into `exposed`
    // (viewport coordinates), with list numbers counted from the top so
    // that they are right whatever part is drawn.
    void drawBlockBackgrounds(QPainter& painter, const QRectF& exposed) const;

    // The band of lines a paragraph takes, in the text's coordinates: its
    // lines (or the line at `index` when `range` is empty; past the end a
    // made-up line under the last one), 3 pixels wider on either side and 2
    // higher and lower. None when nothing is laid out there.
    static std::optional<QRectF> linesRect(const PageTextView& view, kit::TextRange range, int index,
        const QFont& font);
    // What the empty last line is measured with: a heading's or
    // subheading's bold size, else the page's 14.
    static QFont trailingFont(const Palette& palette, const std::optional<PageBlock::Style>& style);

private:
    struct Pass {
        std::optional<QString> lastBlock;
        std::map<QString, int> listNumbers;
    };

    // What the walk from the top of the text found so far: each line's
    // block and, for a number line, its number. A change of the text walks
    // again from the changed line, and only as far as a drawing needs.
    struct Count {
        int valid = 0;
        std::vector<std::optional<QString>> blocks;
        std::vector<int> numbers;
    };

    // The lines before `end` counted; the pass state at `end`.
    Pass countTo(int end) const;
    void drawParagraph(QPainter& painter, const QTextBlock& block, const QPointF& origin, const QRectF& exposed) const;
    void drawSubtaskLine(QPainter& painter, const QTextBlock& block, const QPointF& origin) const;
    void drawListMark(QPainter& painter, const QString& text, const QRectF& line, const QPointF& origin) const;
    void drawQuoteBar(QPainter& painter, const QRectF& rect, const QPointF& origin) const;
    void drawCodeRuns(QPainter& painter, const QTextBlock& block, const QPointF& origin) const;
    void drawTrailingLine(QPainter& painter, const QPointF& origin) const;
    static QString listText(bool numbered, int number);
    static int nextNumber(Pass& pass, const std::optional<QString>& block);

    QPointer<PageEditor> editor_;
    PageTextView& view_;
    std::shared_ptr<Count> count_;
};

} // namespace tf::app

/*
 * Arranges and paints one command bar row out of pieces built elsewhere. Each fill deletes the old
 * pieces, takes ownership of the new ones and lays them out; a resize lays them out again. For a
 * result the layout ends in fitTitle(), which writes the label's text anew for the width that is
 * left. The band of a chosen result is painted by the row itself, behind its pieces.
 */
#include "app/window/commandbar/CommandBarRow.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace tf::app {

CommandBarRow::CommandBarRow(QWidget* parent) : QWidget(parent) {}

void CommandBarRow::clear()
{
    for (QWidget* piece : {icon_, static_cast<QWidget*>(title_), trailing_}) {
        delete piece;
    }
    // Set to null so that layOut() does nothing until the next fill and a second clear() deletes
    // nothing twice.
    icon_ = nullptr;
    title_ = nullptr;
    trailing_ = nullptr;
}

void CommandBarRow::setHeader(QLabel* title)
{
    clear();
    header_ = true;
    title_ = title;
    title_->setParent(this);
    // A child added to a parent that is already visible stays hidden until it is shown.
    title_->show();
    layOut();
}

void CommandBarRow::setResult(QWidget* icon, QLabel* title, const Title& look, QWidget* trailing)
{
    // The pieces passed in must not be those held now, as they would be deleted here. All three
    // must exist: a result with nothing trailing passes an empty widget, not null.
    clear();
    header_ = false;
    look_ = look;
    icon_ = icon;
    title_ = title;
    trailing_ = trailing;
    for (QWidget* piece : {icon_, static_cast<QWidget*>(title_), trailing_}) {
        piece->setParent(this);
        piece->show();
    }
    layOut();
}

void CommandBarRow::setRowSelected(bool selected)
{
    if (selected != selected_) {
        selected_ = selected;
        update();
    }
}

void CommandBarRow::paintEvent(QPaintEvent* event)
{
    (void)event;
    if (!selected_ || header_ || !tint_.isValid()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath band;
    band.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(band, tint_);
}

void CommandBarRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

// Header: the title 10 from the left, its bottom 5 above the row's. Result:
// the icon centred 19 from the left, the title from 38, the trailing pieces
// 8 from the right (at most 180 wide) and at least 12 after the title.
void CommandBarRow::layOut()
{
    // A resize can come before the first fill.
    if (!title_) {
        return;
    }
    const int middle = height() / 2;
    // A header has neither icon nor trailing piece, so it must be done before the lines that use
    // them.
    if (header_) {
        const QSize size = title_->sizeHint();
        title_->setGeometry(10, height() - 5 - size.height(), std::max(0, width() - 20), size.height());
        return;
    }
    const QSize iconSize = icon_->sizeHint().isValid() ? icon_->sizeHint() : QSize(16, 16);
    icon_->setGeometry(19 - iconSize.width() / 2, middle - iconSize.height() / 2, iconSize.width(), iconSize.height());
    const QSize trailingSize(std::min(trailing_->sizeHint().width(), 180), trailing_->sizeHint().height());
    const int trailingLeft = width() - 8 - trailingSize.width();
    trailing_->setGeometry(trailingLeft, middle - trailingSize.height() / 2, trailingSize.width(), trailingSize.height());
    const int titleHeight = title_->sizeHint().height();
    // In a row 400 wide, a trailing piece of 60 starts at 332 and the title runs from 38 to 320,
    // so it is 282 wide. A trailing width of 0 needs no gap, and the title then runs to 392.
    const int titleRight = trailingSize.width() > 0 ? trailingLeft - 12 : width() - 8;
    title_->setGeometry(38, middle - titleHeight / 2, std::max(0, titleRight - 38), titleHeight);
    fitTitle(title_->width());
}

// Shown as typed, never as markup: the snippet's colour is the only markup
// and everything from outside is escaped.
void CommandBarRow::fitTitle(int width)
{
    const QFontMetrics metrics(title_->font());
    const QString gap = QStringLiteral("  ");
    const QString whole = look_.snippet.isEmpty() ? look_.text : look_.text + gap + look_.snippet;
    // Title and snippet are cut as one string, so the snippet gives way first. "Milk" with a
    // snippet may become "Milk  from the…", whose part from position 6 on is "from the…".
    const QString fitted = metrics.elidedText(whole, Qt::ElideRight, std::max(width, 0));
    if (look_.snippet.isEmpty() || fitted.size() <= look_.text.size()) {
        // Set at each fit, since an earlier, wider one may have left the label in rich text.
        title_->setTextFormat(Qt::PlainText);
        title_->setText(look_.snippet.isEmpty() ? fitted : metrics.elidedText(look_.text, Qt::ElideRight, width));
        return;
    }
    const QString snippetPart = fitted.mid(look_.text.size() + gap.size());
    title_->setTextFormat(Qt::RichText);
    // The gap is written as &nbsp; because rich text folds plain spaces into one. arg() applies
    // only to the literal before it and fills both places in one pass, so a "%1" in the title or
    // snippet stays as typed.
    title_->setText(look_.text.toHtmlEscaped() + QStringLiteral("&nbsp;&nbsp;<span style=\"color:%1\">%2</span>")
        .arg(look_.secondary.name(QColor::HexArgb), snippetPart.toHtmlEscaped()));
}

} // namespace tf::app

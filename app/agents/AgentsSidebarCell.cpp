/*
 * Draws one sidebar row as a heading, a note, an avatar with two lines, or the add row. Each show
 * method first empties the cell, then builds its labels through label(), which records every full
 * text, and ends in elide(), which cuts those texts to the width. A cell can thus be refilled as
 * another kind of row, and a resize only has to cut again.
 */
#include "app/agents/AgentsSidebarCell.h"

#include "kit/desktop/DesktopColors.h"
#include "kit/desktop/Symbols.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

#include <algorithm>

namespace tf::app {
namespace {

QFont sized(int delta, QFont::Weight weight)
{
    QFont font = QApplication::font();
    // A font set in pixels reports a point size of -1 and keeps its size. Otherwise a 10 point
    // font with a delta of -2 becomes 8.
    if (font.pointSizeF() > 0) {
        font.setPointSizeF(font.pointSizeF() + delta);
    }
    font.setWeight(weight);
    return font;
}

QString colored(const QColor& color)
{
    // The form with alpha is used so that translucent label colours stay translucent.
    return QStringLiteral("color: %1;").arg(color.name(QColor::HexArgb));
}

} // namespace

AgentsSidebarCell::AgentsSidebarCell(QWidget* parent) : QWidget(parent), stack_(new QHBoxLayout(this))
{
    stack_->setContentsMargins(4, 0, 4, 0);
    stack_->setSpacing(8);
}

void AgentsSidebarCell::clear()
{
    // Both hold plain pointers to labels about to be deleted, so they are emptied first, or a
    // later elide() or setEmphasised() would reach dead widgets.
    textField_ = nullptr;
    texts_.clear();
    while (QLayoutItem* item = stack_->takeAt(0)) {
        if (QWidget* view = item->widget()) {
            view->deleteLater();
        } else if (QLayout* layout = item->layout()) {
            // The labels of a nested column are not items of stack_ itself, so they are taken out
            // here; deleting the outer item then deletes the layout.
            while (QLayoutItem* inner = layout->takeAt(0)) {
                if (inner->widget()) {
                    inner->widget()->deleteLater();
                }
                delete inner;
            }
        }
        delete item;
    }
}

QLabel* AgentsSidebarCell::label(const QString& text, const QFont& font, const QColor& color)
{
    auto* view = new QLabel;
    view->setTextFormat(Qt::PlainText);
    view->setFont(font);
    view->setStyleSheet(colored(color));
    // Lets the label shrink below its text, which would otherwise hold the cell wide.
    view->setMinimumWidth(1);
    texts_.emplace_back(view, text);
    view->setText(text);
    return view;
}

void AgentsSidebarCell::showHeader(const QString& heading)
{
    clear();
    QLabel* view = label(QLocale().toUpper(heading), sized(-2, QFont::DemiBold), kit::DesktopColors::secondaryLabel());
    // Screen readers get the heading as written, not in capitals.
    view->setAccessibleName(heading);
    stack_->addWidget(view, 1);
    elide();
}

void AgentsSidebarCell::showNote(const QString& text)
{
    clear();
    stack_->addWidget(label(text, sized(-2, QFont::Normal), kit::DesktopColors::tertiaryLabel()), 1);
    elide();
}

void AgentsSidebarCell::showItem(QWidget* avatar, const QString& title, const QString& line)
{
    clear();
    stack_->addWidget(avatar);
    auto* column = new QVBoxLayout;
    column->setSpacing(1);
    textField_ = label(title, sized(0, QFont::Medium), kit::DesktopColors::label());
    column->addWidget(textField_);
    column->addWidget(label(line, sized(-2, QFont::Normal), kit::DesktopColors::secondaryLabel()));
    stack_->addLayout(column, 1);
    elide();
}

void AgentsSidebarCell::showAdd(const QString& text)
{
    clear();
    auto* plus = new QLabel;
    plus->setPixmap(kit::Symbols::pixmap(QStringLiteral("plus"), QSize(14, 14), kit::DesktopColors::secondaryLabel(),
                                         devicePixelRatioF()));
    plus->setFixedSize(14, 14);
    stack_->addWidget(plus);
    textField_ = label(text, sized(0, QFont::Normal), kit::DesktopColors::label());
    stack_->addWidget(textField_, 1);
    elide();
}

void AgentsSidebarCell::setEmphasised(bool emphasised)
{
    // Set just for items and the add row, so headings and notes keep their colour.
    if (textField_) {
        textField_->setStyleSheet(colored(emphasised ? QColor(Qt::white) : kit::DesktopColors::label()));
    }
}

void AgentsSidebarCell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    elide();
}

void AgentsSidebarCell::elide()
{
    // The 8 is the two side margins of 4. A cell 200 wide leaves 156, and a very narrow one still
    // gets 1.
    const int room = std::max(1, width() - 8 - 36);
    for (const auto& [view, text] : texts_) {
        // Cutting from the stored text, not the shown one, brings the words back when the cell
        // widens.
        view->setText(view->fontMetrics().elidedText(text, Qt::ElideRight, room));
    }
}

} // namespace tf::app

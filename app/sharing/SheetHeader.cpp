/*
 * Lays out a title above a centred line of symbol and subject, and fills them in through show(),
 * which may be called again as the names change. Both texts are plain, so markup in a name is
 * displayed as typed.
 */
#include "app/sharing/SheetHeader.h"

#include "kit/desktop/DesktopColors.h"
#include "kit/desktop/Symbols.h"
#include "kit/desktop/SystemFonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tf::app {

SheetHeader::SheetHeader(QWidget* parent)
    : QWidget(parent), title_(new QLabel(this)), symbol_(new QLabel(this)), subject_(new QLabel(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 4);
    column->setSpacing(2);
    title_->setTextFormat(Qt::PlainText);
    title_->setFont(kit::SystemFonts::plain(13, QFont::DemiBold));
    title_->setAlignment(Qt::AlignHCenter);
    column->addWidget(title_);

    auto* line = new QHBoxLayout;
    line->setSpacing(4);
    // This stretch and its twin after the subject share the spare width equally, which keeps
    // symbol and subject centred as a pair.
    line->addStretch();
    line->addWidget(symbol_);
    subject_->setTextFormat(Qt::PlainText);
    subject_->setFont(kit::SystemFonts::plain(11, QFont::Normal));
    QPalette secondary = subject_->palette();
    secondary.setColor(QPalette::WindowText, kit::DesktopColors::secondaryLabel());
    subject_->setPalette(secondary);
    line->addWidget(subject_, 0);
    line->addStretch();
    column->addLayout(line);
}

void SheetHeader::show(const QString& title, const QString& subject, bool folder)
{
    title_->setText(title);
    // One line: a long name is cut, never wrapped.
    subject_->setText(subject_->fontMetrics().elidedText(subject, Qt::ElideRight, 360));
    const QString name = folder ? QStringLiteral("folder") : QStringLiteral("list.bullet");
    // The name starts empty, so the first call draws the symbol; later calls redraw it only on a
    // switch between folder and list.
    if (name != symbolName_) {
        symbolName_ = name;
        symbol_->setPixmap(kit::Symbols::pixmap(name, QSize(12, 12), kit::DesktopColors::secondaryLabel(),
            devicePixelRatioF()));
    }
}

} // namespace tf::app

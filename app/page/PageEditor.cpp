#include "app/page/PageEditor.h"

#include <QTextEdit>

namespace tf::app {

PageEditor::PageEditor(AppModel&, const QString& taskID, QWidget* parent)
    : QWidget(parent), taskID_(taskID), textView_(new QTextEdit(this))
{
    setObjectName(QStringLiteral("PageEditor"));
    textView_->setReadOnly(true);
    textView_->setFrameShape(QFrame::NoFrame);
    textView_->setFocusPolicy(Qt::NoFocus);
    textView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    textView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    textView_->viewport()->setAutoFillBackground(false);
    textView_->setAccessibleName(tr("Page"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PageEditor::refresh() {}

void PageEditor::leave() {}

void PageEditor::startSubtask() {}

void PageEditor::insertLink(const QUrl&, const std::optional<QString>&, std::optional<int>) {}

void PageEditor::insertFiles(const std::vector<QUrl>&, std::optional<int>) {}

void PageEditor::focusAtEnd() {}

bool PageEditor::drop(const QMimeData&)
{
    return false;
}

std::vector<PageEditor::Paragraph> PageEditor::paragraphs() const
{
    return {};
}

QRectF PageEditor::textRect(const Paragraph&) const
{
    return {};
}

std::optional<PageEditor::EmbedLook> PageEditor::look(const Paragraph&) const
{
    return std::nullopt;
}

int PageEditor::heightForWidth(int) const
{
    return emptyHeight;
}

QSize PageEditor::sizeHint() const
{
    return {0, emptyHeight};
}

void PageEditor::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    textView_->setGeometry(rect());
}

} // namespace tf::app

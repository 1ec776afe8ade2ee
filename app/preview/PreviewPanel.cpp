/*
 * Shows one file of a list at a time in a window, with its name and size underneath. Setting the
 * files or pressing an arrow key leads to showFile, which picks a view by the file's type; each
 * view is put in place by replaceContent, the one spot that swaps the content widget. Pictures are
 * read on the work pool and fill their label later, while text is read at once. Closing the window
 * emits a signal so that its user can drop the files.
 */
#include "app/preview/PreviewPanel.h"

#include "app/preview/FileThumbnail.h"
#include "app/views/video/InlineVideoView.h"
#include "kit/desktop/Workspace.h"
#include "platform/async/WorkPool.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMimeDatabase>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace tf::app {

namespace {

// The box in pixels that a picture is read into; a smaller image file keeps its own size, while a
// PDF page is scaled to fit.
constexpr QSize pictureSize{1600, 1200};

} // namespace

PreviewPanel::PreviewPanel(QWidget* parent) : QWidget(parent, Qt::Window)
{
    // Closing only hides the window, so the same panel can be shown again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(720, 560);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 10);
    layout->setSpacing(8);
    // The content sits in a holder of its own, so swapping it leaves the caption below in place.
    holder_ = new QWidget(this);
    auto* inside = new QVBoxLayout(holder_);
    inside->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(holder_, 1);
    caption_ = new QLabel(this);
    // A file name may look like markup; as plain text it is shown letter for letter.
    caption_->setTextFormat(Qt::PlainText);
    caption_->setAlignment(Qt::AlignCenter);
    layout->addWidget(caption_);
    setFocusPolicy(Qt::StrongFocus);
}

void PreviewPanel::setFiles(const QList<QUrl>& files)
{
    files_ = files;
    // The index is -1 exactly while there are no files; otherwise showFile(0) sets it again.
    current_ = -1;
    if (files_.isEmpty()) {
        replaceContent(nullptr, Shown::none);
        caption_->clear();
        setWindowTitle(QString());
        return;
    }
    showFile(0);
}

QString PreviewPanel::caption() const
{
    return caption_->text();
}

void PreviewPanel::showFile(int index)
{
    // This check is what stops the arrow keys at both ends: they pass current_ - 1 or current_ + 1
    // unchecked, and there is no wrapping round.
    if (index < 0 || index >= files_.size()) {
        return;
    }
    current_ = index;
    const QUrl url = files_[index];
    const QString path = url.toLocalFile();
    const QFileInfo info(path);
    setWindowTitle(info.fileName());
    caption_->setText(tr("%1 — %2").arg(info.fileName(), QLocale().formattedDataSize(info.size())));
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    // The order matters: an SVG also inherits from plain text, so pictures are tested first. Text
    // of exactly 1,048,576 bytes still shows as text; one byte more gives the icon.
    if (type.name().startsWith(QLatin1String("image/")) || type.inherits(QStringLiteral("application/pdf"))) {
        showPicture(path);
    } else if (type.name().startsWith(QLatin1String("video/"))) {
        showVideo(url);
    } else if (type.inherits(QStringLiteral("text/plain")) && info.size() <= textLimit) {
        showText(path);
    } else {
        showOther(path);
    }
}

void PreviewPanel::replaceContent(QWidget* content, Shown shown)
{
    if (content_) {
        content_->hide();
        // Deleted later because the call can come from the old content itself: a failed picture
        // replaces its label from inside a signal of the label's own watcher.
        content_->deleteLater();
    }
    content_ = content;
    shown_ = shown;
    if (content_) {
        holder_->layout()->addWidget(content_);
    }
}

void PreviewPanel::showPicture(const QString& path)
{
    auto* picture = new QLabel(this);
    picture->setAlignment(Qt::AlignCenter);
    // Without this the label would ask for the full size of its pixmap, and a large picture would
    // keep the window from shrinking.
    picture->setMinimumSize(1, 1);
    replaceContent(picture, Shown::picture);
    // As a child of the label, the watcher is deleted together with it when another file replaces
    // the picture.
    auto* reading = new QFutureWatcher<QImage>(picture);
    QPointer<PreviewPanel> self(this);
    connect(reading, &QFutureWatcher<QImage>::finished, picture, [self, picture, reading, path] {
        const QImage image = reading->result();
        if (!self) {
            return;
        }
        if (image.isNull()) {
            self->showOther(path);
        } else {
            picture->setPixmap(QPixmap::fromImage(image));
        }
        emit self->pictureRead();
    });
    reading->setFuture(QtConcurrent::run(&workPool(), [path] { return detail::fileThumbnail(path, pictureSize); }));
}

void PreviewPanel::showText(const QString& path)
{
    QFile file(path);
    QString text;
    if (file.open(QIODevice::ReadOnly)) {
        // The read is capped too, as the file may have grown since its size was checked. A file
        // that does not open gives an empty text view.
        text = QString::fromUtf8(file.read(textLimit));
    }
    auto* view = new QPlainTextEdit(this);
    view->setReadOnly(true);
    view->setPlainText(text);
    replaceContent(view, Shown::text);
}

void PreviewPanel::showVideo(const QUrl& url)
{
    replaceContent(new InlineVideoView(url, 0, this), Shown::video);
}

void PreviewPanel::showOther(const QString& path)
{
    auto* icon = new QLabel(this);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(kit::Workspace::shared().fileIcon(path).pixmap(128, 128));
    replaceContent(icon, Shown::other);
}

void PreviewPanel::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        showFile(current_ - 1);
        break;
    case Qt::Key_Right:
        showFile(current_ + 1);
        break;
    case Qt::Key_Space:
    case Qt::Key_Escape:
        close();
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // The arrow keys count as handled even at the ends of the list, where nothing moves.
    event->accept();
}

void PreviewPanel::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    emit closed();
}

} // namespace tf::app

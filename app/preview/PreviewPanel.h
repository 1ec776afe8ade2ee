#pragma once

#include <QList>
#include <QUrl>
#include <QWidget>

class QLabel;

namespace tf::app {

// The program's preview window for local files: a picture or a PDF's first
// page, a text file's text, a video in the inline player, and for anything
// else the file's icon, name and size. Left and Right step through the
// files, Space and Escape close it. Pictures are read off the event loop.
class PreviewPanel : public QWidget {
    Q_OBJECT

public:
    enum class Shown { none, picture, text, video, other };

    explicit PreviewPanel(QWidget* parent = nullptr);

    // Shows the first of `files` (local file addresses); none empties it.
    void setFiles(const QList<QUrl>& files);
    const QList<QUrl>& files() const { return files_; }
    int current() const { return current_; }
    // Steps to the file at `index`, when there is one.
    void showFile(int index);

    Shown shown() const { return shown_; }
    // The content shown now, for readers of the window.
    QWidget* content() const { return content_; }
    // What the file's line under the content reads: name and size.
    QString caption() const;

    // Files above this many bytes show as "other", never as text.
    static constexpr qint64 textLimit = 1 << 20;

signals:
    void closed();
    // The picture of the file shown has been read (or found unreadable).
    void pictureRead();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void showPicture(const QString& path);
    void showText(const QString& path);
    void showVideo(const QUrl& url);
    void showOther(const QString& path);
    void replaceContent(QWidget* content, Shown shown);

    QList<QUrl> files_;
    int current_ = -1;
    Shown shown_ = Shown::none;
    QWidget* content_ = nullptr;
    QWidget* holder_;
    QLabel* caption_;
};

} // namespace tf::app

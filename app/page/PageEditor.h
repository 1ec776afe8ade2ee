#pragma once

#include <QRectF>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <optional>
#include <vector>

class QMimeData;
class QTextEdit;

namespace tf::app {

class AppModel;

// The page of one to-do inside the detail pane. For now it holds an empty,
// read-only page area: the page's text is not shown or edited yet, so every
// operation leaves the page as it is and a drop is refused.
class PageEditor : public QWidget {
    Q_OBJECT

public:
    // One paragraph of the page's text, with its place in the text.
    struct Paragraph {
        int start = 0;
        int length = 0;
        std::optional<QString> blockID;
        bool operator==(const Paragraph&) const = default;
    };
    // How an embedded item looks; its title is what the page shows of it.
    struct EmbedLook {
        QString title;
        bool operator==(const EmbedLook&) const = default;
    };

    PageEditor(AppModel& model, const QString& taskID, QWidget* parent = nullptr);

    const QString& taskID() const { return taskID_; }
    // Ids of the page's children left out of the page (lower case).
    const QSet<QString>& hiding() const { return hiding_; }
    void setHiding(QSet<QString> hiding) { hiding_ = std::move(hiding); }

    // Reads the page again and redraws it.
    void refresh();
    // Called before the editor is dropped.
    void leave();
    void startSubtask();
    void insertLink(const QUrl& address, const std::optional<QString>& title, std::optional<int> position);
    void insertFiles(const std::vector<QUrl>& files, std::optional<int> position);
    void focusAtEnd();
    // Whether the page took the drop.
    bool drop(const QMimeData& data);

    std::vector<Paragraph> paragraphs() const;
    QRectF textRect(const Paragraph& paragraph) const;
    std::optional<EmbedLook> look(const Paragraph& paragraph) const;
    QTextEdit* textView() const { return textView_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    // The height of the empty page area.
    static constexpr int emptyHeight = 28;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString taskID_;
    QSet<QString> hiding_;
    QTextEdit* textView_;
};

} // namespace tf::app

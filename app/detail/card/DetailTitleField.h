#pragma once

#include "app/views/Hashtags.h"
#include "kit/actions/FieldCommands.h"

#include <QTextEdit>

#include <functional>
#include <vector>

namespace tf::app::detail {

// The to-do's title at the top of the detail pane: a frameless text edit
// that wraps by word, grows with its text and never scrolls. Editing is
// having the focus. While not editing, each hashtag is a click target under
// a pointing hand: a press on one reports the tag and neither focuses the
// field nor moves the caret; a press anywhere else starts editing.
class DetailTitleField : public QTextEdit {
    Q_OBJECT

public:
    explicit DetailTitleField(QWidget* parent = nullptr);

    // Called with the tag's text ("#" included) when a tag is clicked.
    std::function<void(const QString& tag)> onTag;
    // Return, Escape, Tab, Shift+Return and Alt+Return go here first.
    kit::FieldCommandHandler onCommand;

    bool isEditing() const { return hasFocus(); }

    // The tags and their rectangles in the field's own coordinates; none
    // while editing or without a parent.
    std::vector<TagHit> tagTargets() const;

    // The plain text of the title; markup is never read.
    void setTitle(const QString& title);
    QString title() const { return toPlainText(); }

    // The owner sets the height from now on; the field only keeps its text
    // at the top.
    void letOwnerSizeHeight();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void editingChanged(bool editing);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    const TagHit* tagAt(const QPoint& viewportPoint, std::vector<TagHit>& targets) const;
    void updateCursor(const QPoint& viewportPoint);
    void fitHeight();

    bool ownHeight_ = true;
};

} // namespace tf::app::detail

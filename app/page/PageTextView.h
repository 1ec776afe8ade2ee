#pragma once

#include "app/shell/DumpDescribed.h"
#include "core/pages/PageMark.h"
#include "kit/actions/Responder.h"
#include "kit/text/TextView.h"

#include <QPointer>

#include <optional>

namespace tf::app {

class PageEditor;

// One of a page editor's three text views: the page itself, the children
// not on the page yet (`isLeftovers`) or the line after everything
// (`isEnd`). Its text sits 2 pixels lower when its first line is a subtask
// line, leaving room for the box drawn in front of it.
class PageTextView : public kit::TextView, public kit::Responder, public DumpDescribed {
    Q_OBJECT

public:
    PageTextView(kit::TextStorage& storage, QWidget* parent = nullptr);

    QPointer<PageEditor> editor;
    bool isLeftovers = false;
    bool isEnd = false;
    bool showsArrow = false;

    // The text's horizontal and vertical inset.
    static constexpr int insetX = 3;
    static constexpr int insetY = 4;

    double originNudge() const;
    // Where the text's top left lies in the view.
    QPointF textContainerOrigin() const;
    // Takes up a changed nudge.
    void updateOrigin();
    // "page ", "page leftovers " or "page end ", then the dump lines quoted.
    QString dumpDescription() const override;
    // Ctrl+B, Ctrl+I and Ctrl+U with exactly Control held, in the page
    // view while it has its window's focus: the mark they toggle.
    std::optional<PageMark::Name> markShortcut(const QKeyEvent& event) const;

    // The first pixels of a subtask line, where its box is.
    static constexpr double subtaskBoxWidth = 34;

signals:
    // The width changed by more than half a pixel.
    void widthChanged();
    void focusChanged(bool focused);

protected:
    // The secondary click (PageTextViewMenu.cpp): an item's own menu over
    // it; elsewhere the text menu, none among the leftovers. Shown without
    // waiting for it.
    void contextMenuEvent(QContextMenuEvent* event) override;
    // The mark shortcuts come before the window's own.
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    // The pointer (PageTextViewPointer.cpp): presses on cards and subtask
    // boxes go to the editor before any text editing, moves show the
    // hover and the cursor while the window is active, and a block drag
    // follows the button until it comes up.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

    // Drags (PageTextViewDrop.cpp): the page view with an editor offers a
    // link for dragged to-dos and a copy for files, addresses and text, and
    // drops them where the pointer is; the leftovers and end views take no
    // drag at all.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // What the page takes counts as insertable, so the platform shows the
    // drop caret where it will land.
    bool canInsertFromMimeData(const QMimeData* source) const override;

    // Paste (PageTextViewPaste.cpp): Paste and its plain and rich forms
    // take the program's pasteboard, Qt's own paste paths (the key, the
    // text menu) the desktop's.
    // The page view hands it to its editor (files, a picture, text); what
    // the editor does not take, and every paste in the other two views or
    // without an editor, types in its plain text. Qt's rich insertion never
    // runs. A composition is committed first, so the paste lands after it.
public:
    bool handles(const QString& selector) const override;
    bool validate(QAction* item) override;
    void perform(const QString& selector, QAction* sender) override;
    void pasteFromPasteboard();

protected:
    void insertFromMimeData(const QMimeData* source) override;

private:
    double nudge_ = 0;

    void refreshEditorLater();

    // The pointer (PageTextViewPointer.cpp)
    bool routePress(const QMouseEvent& event);
    void pointerMoved(QPointF at);
    void windowDeactivated();
    void commitComposition();
    void keepSelectionFromDragging(const QMouseEvent& event);
};

} // namespace tf::app

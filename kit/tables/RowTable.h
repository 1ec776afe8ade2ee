#pragma once

#include "kit/tables/RowTableSource.h"
#include "platform/clock/Clock.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QPointer>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

class QDrag;
class QDropEvent;
class QMimeData;
class QMenu;
class QPainter;

namespace tf::kit {

class MotionPreference;

// A table whose rows are real widgets (checkboxes, fields, chips), made by
// its source and reused by kind, with only the rows in view and a small
// margin alive, so that it stays light with thousands of rows. Rows come
// and go in batches that fade and slide (fade only with reduced motion, not
// at all when anything above the first row in view changes); a very large
// change cross-fades instead. Selection is a set of row indexes that
// follows the batches.
class RowTable : public QAbstractScrollArea {
    Q_OBJECT

public:
    enum class Animation { none, fade, slide };

    // Pixels beyond the visible rect whose rows are kept alive.
    static constexpr int liveMargin = 120;
    static constexpr std::chrono::milliseconds batchDuration{200};

    explicit RowTable(QWidget* parent = nullptr, Clock& clock = Clock::system());
    ~RowTable() override;

    void setSource(RowTableSource* source);
    RowTableSource* source() const { return source_; }
    void setMotion(MotionPreference* motion);

    // Reads everything from the source again; selected rows beyond the new
    // end are dropped.
    void reloadData();
    // Configures the live widgets of these rows again and rereads heights.
    void reloadRows(const std::vector<int>& rows);

    // A batch: removals name rows before it, insertions rows after it; the
    // source already answers with the new rows when the batch ends. A
    // source whose row count does not fit the batch gets a plain reload.
    void beginUpdates();
    void removeRows(const std::vector<int>& rows, Animation animation = Animation::slide);
    void insertRows(const std::vector<int>& rows, Animation animation = Animation::slide);
    void endUpdates();
    bool isAnimating() const { return animating_; }
    // Ends a running batch animation at once, in its final state.
    void finishAnimation();

    // Reloads under a fading picture of the rows as they were.
    void crossfade(std::chrono::milliseconds duration);
    // Runs `change` (a batch without animation, reloads of rows) under it
    // instead: the rows that stay keep their widgets.
    void crossfade(std::chrono::milliseconds duration, const std::function<void()>& change);

    // Brings the table from rows with `oldKeys` to the source's rows with
    // `newKeys` as the lists do: a plain reload when there were no rows or
    // the table is not on screen; a cross-fade when no key survives or the
    // two lists hold more than `animatedLimit` rows together; otherwise one
    // batch of the keys' difference, then a reload of the rows that kept
    // their key but whose content `differs` (old row, new row) says changed.
    static constexpr int animatedLimit = 799;
    static constexpr std::chrono::milliseconds crossfadeDuration{180};
    void applyKeyChange(const QStringList& oldKeys, const QStringList& newKeys,
                        const std::function<bool(int oldRow, int newRow)>& differs);

    int numberOfRows() const { return count_; }
    // In content coordinates (the top and side insets included).
    QRect rectOfRow(int row) const;
    // The row at a content y, or -1.
    int rowAtContentY(int y) const;
    int rowAt(const QPoint& viewportPoint) const;
    // The first and one past the last row that intersect the view.
    std::pair<int, int> visibleRows() const;
    int firstVisibleRow() const { return visibleRows().first; }
    void scrollToRow(int row);

    std::vector<int> selectedRows() const { return {selected_.begin(), selected_.end()}; }
    bool isRowSelected(int row) const { return selected_.count(row) > 0; }
    // Rows the source refuses are left out.
    void selectRows(const std::vector<int>& rows, bool extend);
    void deselectAll();
    int clickedRow() const { return clicked_; }

    void setContentInsets(int top, int bottom);
    int topInset() const { return topInset_; }
    int bottomInset() const { return bottomInset_; }
    // Rows keep this far from the viewport's left and right edges.
    void setSideInsets(int left, int right);
    int leftInset() const { return leftInset_; }
    int rightInset() const { return rightInset_; }
    // Lines between rows in this colour; an invalid colour draws none.
    void setSeparatorColor(const QColor& color);
    void setSelectionColor(const QColor& color);

    // Hidden rows keep their place but draw nothing, at once; they stay
    // hidden across reloads (while they exist) until shown again. The
    // automation mode lifts dragged rows out this way.
    void hideRows(const std::vector<int>& rows);
    void showHiddenRows();
    const std::set<int>& hiddenRows() const { return hidden_; }

    // The live rows and their widgets, in row order.
    std::vector<std::pair<int, QWidget*>> liveRows() const;
    QWidget* widgetForRow(int row) const;
    // Widgets made so far (live and waiting for reuse).
    int madeWidgets() const { return made_; }

    // The drop position shown while a drag is over the table, if any.
    std::optional<DropTarget> dropIndicator() const { return indicator_; }
    // The proposed target for a point in the viewport: the gap above a row
    // near its edges, the row itself in its middle.
    DropTarget proposedTarget(const QPoint& viewportPoint) const;
    // Runs a drag started from the table until it ends; by default the
    // platform's own modal drag loop. Headless runs have none and put a
    // runner of their own here.
    using DragRunner = std::function<Qt::DropAction(QDrag& drag)>;
    void setDragRunner(DragRunner runner);
    // A drag's picture hangs this far below the pointer, past the rest of a
    // row that takes a drop onto it (the middle half of rows up to 40 px).
    static constexpr int pictureBelowPointer = 30;
    // A drag's one picture: the rows' pictures stacked in the given order;
    // `pressedTop` is where the pressed row's part begins in it.
    struct DragPicture {
        QPixmap pixmap;
        int pressedTop = 0;
    };
    static DragPicture composeDragPicture(const std::vector<std::pair<int, QPixmap>>& pictures, int pressedRow);
    // Opens the context menu for the row at a viewport point (a right click
    // or the menu key), filled by the source. The menu runs through the
    // runner, by default as a popup at the pointer; headless runs read it.
    using MenuRunner = std::function<void(QMenu& menu, const QPoint& globalPos)>;
    void setMenuRunner(MenuRunner runner);
    void openContextMenu(const QPoint& viewportPoint);
    // Where the pointer of the drag being validated is, in the viewport.
    QPoint dragPosition() const { return dragPosition_; }

signals:
    void selectionChanged();

protected:
    // Paints what lies behind the rows (rules below the last row, a
    // background of its own) before the selection fill, the separators and
    // the row widgets; `exposed` is in viewport coordinates.
    virtual void paintBehindRows(QPainter& painter, const QRect& exposed);

    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct Live {
        QWidget* widget = nullptr;
        QString identifier;
    };
    struct Ghost {
        QWidget* widget;
        QString identifier;
        int y;
        int height;
    };
    struct Batch {
        std::set<int> removals;
        std::set<int> insertions;
        bool animated = false;
        bool slides = false;
    };
    // One widget's way during a batch animation (viewport y).
    struct Path {
        QWidget* widget;
        int fromY;
        int toY;
        double fromOpacity;
        double toOpacity;
    };

    void readHeights();
    void updateScrollRange();
    void layoutRows();
    void bind(int row);
    void fill(QWidget* widget, int row);
    void release(int row);
    void park(QWidget* widget, const QString& identifier);
    void tellSelected(QWidget* widget, int row) const;
    void tellLiveRowsSelected() const;
    int scrollY() const;
    void paintRows(QPaintEvent* event);
    // Draws again the places of these rows that lie in view, and nothing else.
    void updateRowsInView(const std::vector<int>& rows);
    void setSelection(std::set<int> rows);
    void clickAt(const QPoint& viewportPoint, Qt::KeyboardModifiers modifiers);
    void applyBatch(const Batch& batch);
    void animateBatch(const std::map<int, int>& fromY, const std::set<int>& inserted, bool slides);
    void stepAnimation(double t);
    void endAnimation();
    bool reducedMotion() const;
    void startDrag();
    bool isOwnDrag(const QDropEvent& event) const;
    void showIndicator(std::optional<DropTarget> target);
    int gapY(int row) const;
    QRect indicatorRect(const DropTarget& target) const;
    void paintIndicator(QPainter& painter);
    class IndicatorSheet;

    Clock& clock_;
    RowTableSource* source_ = nullptr;
    QPointer<MotionPreference> motion_;
    int count_ = 0;
    std::vector<int> offsets_{0};
    std::map<int, Live> live_;
    std::map<QString, std::vector<QWidget*>> pool_;
    int made_ = 0;
    std::set<int> selected_;
    int anchor_ = -1;
    int clicked_ = -1;
    int topInset_ = 0;
    int bottomInset_ = 0;
    int leftInset_ = 0;
    int rightInset_ = 0;
    QColor separator_;
    QColor selection_;
    int updateLevel_ = 0;
    Batch batch_;
    bool animating_ = false;
    std::uint64_t animation_ = 0;
    std::vector<Ghost> ghosts_;
    std::vector<Path> paths_;
    std::optional<DropTarget> indicator_;
    IndicatorSheet* sheet_ = nullptr;
    std::set<int> hidden_;
    DragRunner dragRunner_;
    // The data of the drag this table is running, while it runs.
    const QMimeData* ownDragData_ = nullptr;
    MenuRunner menuRunner_;
    QPoint dragPosition_;
    QPoint pressAt_;
    int pressedRow_ = -1;
    bool deferredClick_ = false;
};

} // namespace tf::kit

#pragma once

#include "kit/tables/SelectableRow.h"

#include <QColor>
#include <QWidget>

class QLabel;

namespace tf::app {

// The widget of one row of the command bar: a section title, or a result
// with its leading icon, title and trailing pieces. A chosen result shows a
// rounded band in `tint`. The pieces are made anew at each fill.
class CommandBarRow : public QWidget, public kit::SelectableRow {
    Q_OBJECT

public:
    explicit CommandBarRow(QWidget* parent = nullptr);

    // Takes the pieces away; the next fill gives new ones.
    void clear();
    void setHeader(QLabel* title);
    // The title's text and, after two spaces, its snippet in `secondary`;
    // both cut at the tail to the room left.
    struct Title {
        QString text;
        QString snippet;
        QColor secondary;
    };
    void setResult(QWidget* icon, QLabel* title, const Title& look, QWidget* trailing);
    void setTint(const QColor& tint) { tint_ = tint; }

    QLabel* title() const { return title_; }
    QWidget* icon() const { return icon_; }
    QWidget* trailing() const { return trailing_; }
    bool isHeader() const { return header_; }
    bool isRowSelected() const { return selected_; }
    void setRowSelected(bool selected) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOut();
    void fitTitle(int width);

    QWidget* icon_ = nullptr;
    QLabel* title_ = nullptr;
    QWidget* trailing_ = nullptr;
    Title look_;
    bool header_ = false;
    bool selected_ = false;
    QColor tint_;
};

} // namespace tf::app

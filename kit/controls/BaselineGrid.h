#pragma once

#include <QWidget>

#include <vector>

class QGridLayout;

namespace tf::kit {

// Two columns of labels and controls, the labels standing right-aligned
// against their controls, each row's label and control lined up on their
// first baselines (firstBaseline), which a plain QGridLayout does not do:
// the one of the two whose text sits higher is moved down by the
// difference. Row and column spacing 10.
class BaselineGrid : public QWidget {
    Q_OBJECT

public:
    explicit BaselineGrid(QWidget* parent = nullptr);

    // Either may be none: an empty cell. The grid takes both.
    void addRow(QWidget* label, QWidget* control);
    int rowCount() const { return int(rows_.size()); }
    QWidget* label(int row) const { return rows_[row].label; }
    QWidget* control(int row) const { return rows_[row].control; }
    // Lines each row up again, after a cell changed its text or font.
    void alignRows();

protected:
    void changeEvent(QEvent* event) override;

private:
    struct Row {
        QWidget* label = nullptr;
        QWidget* control = nullptr;
        QWidget* labelCell = nullptr;
        QWidget* controlCell = nullptr;
    };
    static QWidget* cell(QWidget* content);
    static int measuredBaseline(QWidget& widget);

    QGridLayout* layout_;
    std::vector<Row> rows_;
};

} // namespace tf::kit

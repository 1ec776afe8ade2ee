#pragma once

#include <QLayout>

#include <vector>

namespace tf::app {

// A column of views aligned to its leading edge, each at its own width: a
// hidden view takes no room, and the extra space after it goes with it.
class TopDownLayout : public QLayout {
public:
    explicit TopDownLayout(QWidget* parent = nullptr, int spacing = 0);
    ~TopDownLayout() override;

    // `spacingAfter` (else the layout's spacing) lies between this view and
    // the next one shown.
    void addView(QWidget* view, int spacingAfter = -1);
    void addStack(QLayout* stack, int spacingAfter = -1);

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override { return sizeHint(); }
    void setGeometry(const QRect& rect) override;
    Qt::Orientations expandingDirections() const override { return {}; }

private:
    struct Entry {
        QLayoutItem* item;
        int spacingAfter;
    };
    QSize sizeOf(const Entry& entry, int width) const;

    std::vector<Entry> entries() const;
    std::vector<QLayoutItem*> items_;
    std::vector<int> after_;
};

} // namespace tf::app

// Reload and scroll of a 10,000-row RowTable against a QListView with a
// delegate over the same data; prints the times and the ratios.
//
//   build/release/bench/RowTableBench [rows]
#include "kit/tables/RowTable.h"
#include "kit/tables/RowTableSource.h"

#include "bench/PerRun.h"
#include "platform/process/SmallBlocks.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStringListModel>
#include <QStyledItemDelegate>

#include <cstdio>
#include <functional>

namespace {

using tf::bench::perRun;

// Shared by the table's source, the list's delegate and the scroll step, so that both views lay
// out rows of equal height.
constexpr int rowHeight = 36;

// A row like a to-do row: a tick box stand-in and a title.
class Row : public QWidget {
public:
    Row()
    {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(12, 0, 12, 0);
        box = new QLabel(QStringLiteral("☐"), this);
        title = new QLabel(this);
        layout->addWidget(box);
        layout->addWidget(title, 1);
    }
    QLabel* box;
    QLabel* title;
};

// Every row gives the same identifier, so all rows are of one kind, and configuring one only has
// to replace its title. The cast there relies on makeRowWidget making nothing but `Row`; a second
// kind of widget would need a check on the identifier.
class Source : public tf::kit::RowTableSource {
public:
    QStringList titles;
    int numberOfRows(const tf::kit::RowTable&) const override { return static_cast<int>(titles.size()); }
    int heightOfRow(const tf::kit::RowTable&, int) const override { return rowHeight; }
    QString identifierOfRow(const tf::kit::RowTable&, int) const override { return QStringLiteral("task"); }
    QWidget* makeRowWidget(tf::kit::RowTable&, const QString&) override { return new Row; }
    void configureRowWidget(tf::kit::RowTable&, QWidget* widget, int row) override
    {
        static_cast<Row*>(widget)->title->setText(titles[row]);
    }
};

// Draws the row as a single string, with no child widgets and no selection or background, which
// makes it a lean anchor.
class Delegate : public QStyledItemDelegate {
public:
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Only the width comes from the style; the height is forced to match the table's rows.
        return {QStyledItemDelegate::sizeHint(option, index).width(), rowHeight};
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The 12 pixels repeat the left margin of `Row`, so the text starts at the same inset in
        // both views.
        painter->drawText(option.rect.adjusted(12, 0, 0, 0), Qt::AlignVCenter, QStringLiteral("☐  ") + index.data().toString());
    }
};

} // namespace

int main(int argc, char** argv)
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    // Has to come before the QApplication, which picks its platform plugin as it is constructed. A
    // value already set in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    // atoi gives 0 for text that is not a number, so "abc", "0" and "-5" all end up as 1 row; no
    // argument gives 10,000.
    const int rows = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    QStringList titles;
    for (int i = 0; i < rows; ++i) {
        titles.append(QStringLiteral("To-do number %1 with a title of ordinary length").arg(i));
    }

    Source source;
    source.titles = titles;
    tf::kit::RowTable table;
    table.resize(480, 720);
    table.show();
    // The table is given a pointer to a local. `source` is declared before `table`, so it is
    // destroyed after it.
    table.setSource(&source);

    QStringListModel model(titles);
    QListView list;
    Delegate delegate;
    list.setItemDelegate(&delegate);
    // Lets the view measure one item and use that size for all, instead of asking the delegate
    // about each row.
    list.setUniformItemSizes(true);
    list.resize(480, 720);
    list.setModel(&model);
    list.show();

    // The grab renders the viewport at once, so the time covers drawing the visible rows and not
    // just marking them for a later paint.
    const double tableReload = perRun([&](int) {
        table.reloadData();
        (void)table.viewport()->grab();
    });
    const double listReload = perRun([&](int) {
        model.setStringList(titles);
        // Forces the layout now; after a model reset the view would otherwise put it off.
        list.doItemsLayout();
        (void)list.viewport()->grab();
    });
    const auto scroller = [](QAbstractScrollArea& area) {
        return [&area](int run) {
            QScrollBar* bar = area.verticalScrollBar();
            // Run n asks for n * 108, wrapped below the maximum: with a maximum of 1,000, run 10
            // gives 1,080 % 1,000 = 80. When all rows fit, the maximum is 0, and the 1 avoids a
            // remainder by zero.
            bar->setValue((run * rowHeight * 3) % std::max(bar->maximum(), 1));
            (void)area.viewport()->grab();
        };
    };
    const double tableScroll = perRun(scroller(table));
    const double listScroll = perRun(scroller(list));

    std::printf("rows                     %d\n", rows);
    // The ratio is the table's time over the list's, so 3 ms against 2 ms prints 1.50, and above 1
    // the table is the slower.
    std::printf("reload   RowTable %8.3f ms   QListView %8.3f ms   ratio %.2f\n", tableReload, listReload,
                tableReload / listReload);
    std::printf("scroll   RowTable %8.3f ms   QListView %8.3f ms   ratio %.2f\n", tableScroll, listScroll,
                tableScroll / listScroll);
    std::printf("live row widgets         %zu (made %d)\n", table.liveRows().size(), table.madeWidgets());
    return 0;
}

#pragma once

#include <QColor>
#include <QMenu>
#include <QString>

#include <functional>
#include <vector>

class QAction;

namespace tf::app {

// The slash menu: one entry per item, tagged with its index, its symbol
// beside the title and its hint, when it has one, right-aligned after it in
// a small fixed-width font of its own colour.
class SlashMenu : public QMenu {
    Q_OBJECT

public:
    struct Entry {
        QString title;
        QString symbol;
        QString hint;
    };

    SlashMenu(const std::vector<Entry>& entries, const QColor& hintColor, QWidget* parent);

    // The hint an entry shows; empty for none.
    static QString hintOf(const QAction& action);

signals:
    void chosen(int tag);
};

} // namespace tf::app

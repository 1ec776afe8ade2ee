#pragma once

#include <QWidget>

#include <utility>
#include <vector>

class QHBoxLayout;
class QLabel;

namespace tf::app {

// One row of the agents pane's sidebar: a heading, a grey note, an item
// (avatar, title, second line) or the add row. Only the title and the add
// row's label change colour with the selection. Outside texts stay plain
// and elide at the tail.
class AgentsSidebarCell : public QWidget {
    Q_OBJECT

public:
    explicit AgentsSidebarCell(QWidget* parent = nullptr);

    void showHeader(const QString& heading);
    void showNote(const QString& text);
    void showItem(QWidget* avatar, const QString& title, const QString& line);
    void showAdd(const QString& label);
    // The emphasised look of a selected row.
    void setEmphasised(bool emphasised);

    // The title or the add row's label; none for headings and notes.
    QLabel* textField() const { return textField_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void clear();
    QLabel* label(const QString& text, const QFont& font, const QColor& color);
    void elide();

    QHBoxLayout* stack_;
    QLabel* textField_ = nullptr;
    std::vector<std::pair<QLabel*, QString>> texts_;
};

} // namespace tf::app

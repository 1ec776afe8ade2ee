#pragma once

#include <QListWidget>

namespace tf::kit {

// The completions of a token editor, in a small window under its caret
// that never takes the keyboard: the editor moves the selection and takes
// a row; a click takes the row under it.
class TokenCompletionList : public QListWidget {
    Q_OBJECT

public:
    explicit TokenCompletionList(QWidget* owner);

    // Shows these rows with the first selected under `anchor` (global), or
    // hides the list when there are none.
    void present(const QStringList& rows, const QPoint& anchor);
    QStringList rows() const;
    // -1 while hidden or nothing is selected.
    int selectedRow() const;
    void moveSelection(int step);

signals:
    void picked(int row);

private:
    QWidget* owner_;
};

} // namespace tf::kit

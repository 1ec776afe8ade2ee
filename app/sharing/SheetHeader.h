#pragma once

#include <QWidget>

class QLabel;

namespace tf::app {

// The centred title block over the sharing sheet: the sheet's title and
// the list's or folder's name with its symbol, on one line.
class SheetHeader : public QWidget {
    Q_OBJECT

public:
    explicit SheetHeader(QWidget* parent = nullptr);

    void show(const QString& title, const QString& subject, bool folder);

    QLabel* titleLabel() const { return title_; }
    QLabel* subjectLabel() const { return subject_; }
    QLabel* symbolLabel() const { return symbol_; }
    // "folder" or "list.bullet".
    const QString& symbolName() const { return symbolName_; }

private:
    QLabel* title_;
    QLabel* symbol_;
    QLabel* subject_;
    QString symbolName_;
};

} // namespace tf::app

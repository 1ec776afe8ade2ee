#pragma once

#include <QWidget>

class QLabel;

namespace tf::app {

// The face of an "add" row: a plus in a 26-point circle, as wide as the
// member rows' avatars, and a title. Clicks go through to the button it
// labels.
class AddRowLabel : public QWidget {
    Q_OBJECT

public:
    explicit AddRowLabel(const QString& title, QWidget* parent = nullptr);

    QString title() const;

private:
    QLabel* title_;
};

} // namespace tf::app

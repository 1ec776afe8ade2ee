#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

namespace tf::app {

// One key cap at a row's end: a rounded fill with the key centred. `text`
// keeps the designed symbol ("⌘"); the cap draws the desktop's form of it
// ("Ctrl").
class KeyCap : public QWidget {
    Q_OBJECT

public:
    KeyCap(QString text, QString drawn, QFont font, QColor ink, QColor fill, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    const QString& drawnText() const { return drawn_; }
    QColor fill() const { return fill_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QString drawn_;
    QFont font_;
    QColor ink_;
    QColor fill_;
};

} // namespace tf::app

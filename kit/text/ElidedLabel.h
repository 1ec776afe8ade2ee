#pragma once

#include <QLabel>
#include <QStringList>

namespace tf::kit {

// A one-line label of plain text that ends in "…" where its text does not
// fit, instead of growing or clipping. text() stays the whole text, so that
// readers of the row (tests, the automation mode, assistive technology) get
// it all.
class ElidedLabel : public QLabel {
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    // The text as drawn at the current width.
    QString shownText() const;
    // Shorter forms of the text, longest first: where the whole text has no
    // room, the first of them that fits shows, else the last one elided.
    // Setting the text forgets them.
    void setShorterTexts(QStringList shorter);

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList shorter_;
    QString shorterFor_;
};

} // namespace tf::kit

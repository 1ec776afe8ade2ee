#pragma once

#include "app/views/marks/MotionContext.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QLabel>
#include <QTextDocument>

#include <memory>
#include <optional>
#include <stop_token>
#include <utility>

namespace tf::app {

// The one-line title of a to-do row: plain text in its ink, hashtags in
// their colour, ending in "…" where it does not fit (text() stays whole).
// While a tick waits out its delay a line is drawn across the text, no
// wider than the text, before the struck title itself shows.
class TaskTitleLabel : public QLabel {
    Q_OBJECT

public:
    struct Title {
        QString text;
        QFont font;
        QColor ink;
        bool struck = false;
        // Hashtags take this colour; none leaves them in the ink.
        std::optional<QColor> tags;

        bool operator==(const Title&) const = default;
    };

    explicit TaskTitleLabel(MotionContext motion, QWidget* parent = nullptr);
    ~TaskTitleLabel() override;

    // Shows `title`; given the start of a tick, first the title unstruck
    // with the line growing across it, then `title` once the line is full.
    // A new title stops the line that ran for the last one.
    void show(const Title& title, const std::optional<QDateTime>& since);

    // The line's progress, 0…1, while it is drawn; none otherwise.
    std::optional<double> strike() const { return strike_; }
    bool isPlaying() const { return bool(playback_); }
    // The title as laid out now: its colours and strike.
    const QTextDocument& document() const { return *shown_.document; }
    // How far the drawn text reaches, at most the label's width.
    double textWidth() const;
    // How much of the text shows before the "…": the label's width when it all fits.
    double visibleWidth() const;
    // The text on one line, unclipped.
    double naturalWidth() const { return shown_.document->idealWidth(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // A title laid out, and what from: its text, looks and whether struck.
    struct Layout {
        std::unique_ptr<QTextDocument> document;
        std::optional<std::pair<Title, bool>> from;
    };

    static std::unique_ptr<QTextDocument> makeDocument();
    void setDocument(const Title& title, bool struck);
    void layOut(const Title& title, bool struck);
    void step(double milliseconds);
    void stopPlayback();
    bool elided() const { return shown_.document->idealWidth() > width(); }
    double ellipsisWidth() const;

    MotionContext motion_;
    Title final_;
    Layout shown_;
    // The layout shown before: light and dark take turns, and a title
    // switched back is not laid out again.
    Layout before_;
    std::optional<double> strike_;
    std::optional<std::stop_source> playback_;
};

} // namespace tf::app

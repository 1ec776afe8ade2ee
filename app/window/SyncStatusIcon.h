#pragma once

#include "platform/clock/Clock.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

class QGraphicsOpacityEffect;

namespace tf::app {

// The small sync status symbol in the sidebar's header: what syncing is
// doing when it is worth saying, in words (its accessible name and tool tip)
// and as a symbol, the syncing one turning unless motion is reduced. Fades
// belong to the window that shows it; the icon only keeps its opacity.
class SyncStatusIcon : public QWidget {
    Q_OBJECT

public:
    static inline const QString syncingSymbol = QStringLiteral("arrow.triangle.2.circlepath");
    static constexpr std::chrono::milliseconds turn{1000};

    // `reduceMotion` is asked at each new status; none means motion plays.
    explicit SyncStatusIcon(Clock& clock, std::function<bool()> reduceMotion = {}, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    const QString& symbol() const { return symbol_; }
    bool isRotating() const { return rotating_; }
    // Degrees the turning symbol has turned.
    double angle() const { return angle_; }
    double alpha() const;
    void setAlpha(double alpha);
    // The symbol's colour: the window's secondary text colour.
    void setTint(const QColor& tint);

    using QWidget::show;
    // The status shown; `detail` follows the text in the tool tip. The same
    // text again changes nothing else, so a turning symbol keeps turning.
    void show(const QString& text, const QString& symbol, const std::optional<QString>& detail = std::nullopt);
    // Nothing shown: no text, symbol, tool tip or turning.
    void clear();

protected:
    void paintEvent(QPaintEvent* event) override;
    // The tool tip carries the server's words: shown as plain text, never as markup.
    bool event(QEvent* event) override;

private:
    void startRotation();
    QCoro::Task<void> rotate(std::uint64_t generation);

    Clock& clock_;
    std::function<bool()> reduceMotion_;
    QGraphicsOpacityEffect* effect_;
    QColor tint_;
    QString text_;
    QString symbol_;
    // The text of the picture now shown (an image's description).
    QString shownText_;
    bool rotating_ = false;
    double angle_ = 0;
    std::uint64_t generation_ = 0;
};

} // namespace tf::app

#pragma once

#include "platform/clock/Clock.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>

class QGraphicsOpacityEffect;
class QLabel;
class QPushButton;

namespace tf::kit {

class MotionPreference;
class UndoManager;

// The short message that floats over a pane: a painted translucent panel
// with one line of plain text and an optional Undo button. It fades in,
// stays six seconds after the latest message and fades out by itself; a new
// message replaces the shown one and starts the six seconds again. Undo hides
// it at once and undoes exactly one step of its undo manager. The button
// goes away as soon as that manager starts a newer step, so it can never
// undo something other than what the toast announced.
class Toast : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds shownFor{6000};
    static constexpr std::chrono::milliseconds fadeIn{180};
    static constexpr std::chrono::milliseconds fadeOutAfterShown{300};
    static constexpr std::chrono::milliseconds dismissFade{180};
    static constexpr std::chrono::milliseconds rise{250};

    // Sits centred over `parent`, its bottom `bottomMargin` above the
    // parent's bottom.
    explicit Toast(QWidget* parent, Clock& clock = Clock::system(), int bottomMargin = 18);

    void setUndoManager(UndoManager* undo);
    void setMotion(MotionPreference* motion);
    // Asked instead of a preference object, at each show and hide.
    void setReduceMotion(std::function<bool()> reduceMotion);

    void showMessage(const QString& message, bool undo);
    // The automatic hide: a 0.3 s fade whatever the motion setting.
    void fadeOut();
    // The immediate hide of the Undo button: cancels the pending hide.
    void dismiss();
    // What the Undo button does: dismisses the toast and undoes one step.
    void undo();

    QString message() const;
    bool offersUndo() const;
    double opacity() const;
    // Pixels the toast still sits below its place while it rises.
    int riseOffset() const { return rise_; }

signals:
    // Undo was clicked (after the toast began to hide and the undo ran).
    void undoClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    void setOpacity(double value);
    bool reduced() const;
    void fade(double to, std::chrono::milliseconds duration, bool hideAtEnd);
    QCoro::Task<void> hideLater(std::uint64_t generation);

    Clock& clock_;
    int bottomMargin_;
    QLabel* label_;
    QPushButton* undoButton_;
    QGraphicsOpacityEffect* effect_;
    QPointer<UndoManager> undo_;
    QPointer<MotionPreference> motion_;
    std::function<bool()> reduceMotion_;
    // Bumped by every show and hide, so that a stale timer or fade stops.
    std::uint64_t hideGeneration_ = 0;
    std::uint64_t fadeGeneration_ = 0;
    int rise_ = 0;
};

} // namespace tf::kit

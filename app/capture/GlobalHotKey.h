#pragma once

#include <QKeySequence>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QSettings;

namespace tf::app {

class AppModel;
class HotKeyGrabber;

// One chord grabbed for the whole desktop. A press runs the action once, on
// the next turn of the event loop, never inside the grab's own event; the
// repeats of a held key are not presses. Gone, it lets the chord go.
class GlobalHotKey : public QObject {
    Q_OBJECT

public:
    using Action = std::function<void(quint32 time)>;

    // None when the desktop refuses the chord.
    static std::unique_ptr<GlobalHotKey> make(HotKeyGrabber& grabber, const QKeySequence& chord, Action action);
    ~GlobalHotKey() override;

    const QKeySequence& chord() const { return chord_; }

private:
    GlobalHotKey(HotKeyGrabber& grabber, QKeySequence chord, Action action);

    QPointer<HotKeyGrabber> grabber_;
    QKeySequence chord_;
    Action action_;
    bool held_ = false;
};

// The desktop's grabber, set at launch where the desktop allows grabs (an
// X11 session); none elsewhere.
HotKeyGrabber*& captureHotKeyGrabber();
// Whether a hot key can work here at all, so the settings can say so.
bool captureHotKeyAvailable();

// The hot key registered now; none when off, refused or on a desktop
// without grabs.
std::unique_ptr<GlobalHotKey>& currentCaptureHotKey();

// Replaces the current hot key by the stored choice: the old chord is let
// go before the new one is asked for. A press opens the quick-capture card
// for the model signed in at that moment.
void registerCaptureHotKey(QSettings& defaults, HotKeyGrabber* grabber, std::function<AppModel*()> model);

} // namespace tf::app

/*
 * Ties a grabbed chord to an action: the grabber's signals reach each hot key, which picks out its
 * own chord and runs the action a turn later. One hot key at most is current, kept in a static
 * pointer that registration empties and refills.
 */
#include "app/capture/GlobalHotKey.h"

#include "app/capture/CaptureHotKeyChoice.h"
#include "app/capture/HotKeyGrabber.h"
#include "app/capture/QuickCapturePanel.h"

#include <QTimer>

namespace tf::app {

// Grabs before constructing, so the destructor only ever releases a chord that was really
// obtained.
std::unique_ptr<GlobalHotKey> GlobalHotKey::make(HotKeyGrabber& grabber, const QKeySequence& chord, Action action)
{
    if (!grabber.grab(chord))
        return nullptr;
    return std::unique_ptr<GlobalHotKey>(new GlobalHotKey(grabber, chord, std::move(action)));
}

GlobalHotKey::GlobalHotKey(HotKeyGrabber& grabber, QKeySequence chord, Action action)
    : grabber_(&grabber), chord_(std::move(chord)), action_(std::move(action))
{
    connect(&grabber, &HotKeyGrabber::pressed, this, [this](const QKeySequence& chord, quint32 time) {
        if (chord != chord_ || held_)
            return;
        held_ = true;
        // With `this` as context, the pending action is dropped if the hot key is destroyed first.
        QTimer::singleShot(0, this, [this, time] { action_(time); });
    });
    connect(&grabber, &HotKeyGrabber::released, this, [this](const QKeySequence& chord) {
        if (chord == chord_)
            held_ = false;
    });
}

GlobalHotKey::~GlobalHotKey()
{
    // The grabber may be gone already; the QPointer is then null.
    if (grabber_)
        grabber_->ungrab(chord_);
}

HotKeyGrabber*& captureHotKeyGrabber()
{
    static HotKeyGrabber* grabber = nullptr;
    return grabber;
}

bool captureHotKeyAvailable()
{
    return captureHotKeyGrabber() != nullptr;
}

std::unique_ptr<GlobalHotKey>& currentCaptureHotKey()
{
    static std::unique_ptr<GlobalHotKey> current;
    return current;
}

void registerCaptureHotKey(QSettings& defaults, HotKeyGrabber* grabber, std::function<AppModel*()> model)
{
    // The desktop refuses a chord held twice, so the old one goes first.
    currentCaptureHotKey().reset();
    // Read after the release, so an absent choice leaves no chord held.
    const std::optional<CaptureHotKeyChoice> choice = captureHotKey(defaults);
    if (!choice || !grabber)
        return;
    currentCaptureHotKey() = GlobalHotKey::make(*grabber, choice->keys, [model = std::move(model)](quint32 time) {
        QuickCapturePanel::captureFrontmost(model ? model() : nullptr, time);
    });
}

} // namespace tf::app

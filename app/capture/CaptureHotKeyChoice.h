#pragma once

#include <QKeySequence>
#include <QString>

#include <optional>
#include <vector>

class QSettings;

namespace tf::app {

// One combination the settings offer for the capture hot key. `keyCode` and
// `modifiers` are the designed platform's values, kept so the choice reads
// the same everywhere; `keys` is the chord on this desktop (Control is
// Meta, Option Alt, Command Ctrl).
struct CaptureHotKeyChoice {
    QString id;
    QString label;
    int keyCode = 0;
    int modifiers = 0;
    QKeySequence keys;

    // What the settings' pop-up shows ("Meta+Alt+W").
    QString shownLabel() const;

    bool operator==(const CaptureHotKeyChoice&) const = default;
};

// The offered combinations, the default first.
const std::vector<CaptureHotKeyChoice>& captureHotKeyChoices();

// The stored choice: "captureHotKey" when it holds text, else "off" for an
// older "captureHotKeyOn" of false, else the default. A value is judged by
// its text, so a file written by any run reads the same.
QString captureHotKeySetting(QSettings& defaults);
// The row of the stored choice; none for "off" and anything else outside
// the table.
std::optional<CaptureHotKeyChoice> captureHotKey(QSettings& defaults);

} // namespace tf::app

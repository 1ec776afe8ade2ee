#pragma once

#include "app/sharing/SharingState.h"
#include "kit/actions/Prompter.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace tf::app {

// The one alert the sharing sheet puts over itself before taking access away
// or replacing the link: shown while the state is confirming, at most one
// per identity, as a sheet of the window on the model's prompter (so a
// scripted run answers it). Cancel is the default; the confirm button runs
// the state's operation. However it goes away, confirming ends.
class SharingConfirmation : public QObject {
    Q_OBJECT

public:
    SharingConfirmation(SharingState& state, QWidget* window, QObject* parent = nullptr);

    // The alert's texts for a request, buttons in order: confirm, "Cancel".
    static kit::Prompt prompt(const SharingState& state, const SharingState::Confirmation& request);
    // The identity of the alert on screen; empty when none is.
    const QString& showing() const { return showing_; }

private:
    void confirmingChanged();
    void answered(const SharingState::Confirmation& request, const kit::PromptAnswer& answer);
    static void run(SharingState& state, const SharingState::Confirmation& request);

    QPointer<SharingState> state_;
    QPointer<QWidget> window_;
    QString showing_;
};

} // namespace tf::app

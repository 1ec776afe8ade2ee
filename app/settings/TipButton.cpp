/*
 * Forwards each click to whatever `run` holds at that moment, passing the button itself.
 */
#include "app/settings/TipButton.h"

namespace tf::app {

TipButton::TipButton(QWidget* parent) : QPushButton(parent)
{
    connect(this, &QPushButton::clicked, this, &TipButton::runClicked);
}

void TipButton::runClicked()
{
    if (run) {
        run(*this);
    }
}

} // namespace tf::app

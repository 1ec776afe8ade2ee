#include "app/sharing/SharingSheetHost.h"

#include "app/sharing/SharingSheetView.h"
#include "app/sharing/SharingState.h"

#include <QCloseEvent>
#include <QVBoxLayout>

namespace tf::app {

SharingSheetHost::SharingSheetHost(SharingState& state, QWidget* parent)
    : QDialog(parent), state_(state), view_(new SharingSheetView(state, this))
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The window takes the sheet's size, and follows it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(view_);
}

QString SharingSheetHost::dumpDescription() const
{
    return state_.describeSheet();
}

void SharingSheetHost::reject()
{
    state_.close();
}

// The dialog's own close would reject, which asks the state to close again.
void SharingSheetHost::closeEvent(QCloseEvent* event)
{
    event->accept();
    emit closing();
}

} // namespace tf::app

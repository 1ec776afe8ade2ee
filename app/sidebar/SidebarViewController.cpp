#include "app/sidebar/SidebarViewController.h"

#include "app/shell/AppModel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tf::app {

SidebarViewController::SidebarViewController(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(&model), header_(new QHBoxLayout)
{
    setObjectName(QStringLiteral("SidebarViewController"));
    setAccessibleName(tr("Sidebar"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* headerView = new QWidget(this);
    headerView->setFixedHeight(headerHeight);
    header_->setParent(nullptr);
    headerView->setLayout(header_);
    header_->setContentsMargins(12, 8, 12, 8);
    header_->addStretch(1);
    column->addWidget(headerView);
    column->addStretch(1);
}

void SidebarViewController::setHeaderAccessory(QWidget* accessory)
{
    if (accessory_ == accessory) {
        return;
    }
    if (accessory_) {
        header_->removeWidget(accessory_);
        accessory_->setParent(nullptr);
    }
    accessory_ = accessory;
    if (accessory_) {
        header_->addWidget(accessory_);
    }
}

} // namespace tf::app

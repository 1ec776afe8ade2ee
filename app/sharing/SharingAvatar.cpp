/*
 * Wraps one avatar view in a widget of fixed size and hands it each new name and user.
 */
#include "app/sharing/SharingAvatar.h"

#include "app/views/people/AvatarView.h"

#include <QHBoxLayout>

namespace tf::app {

SharingAvatar::SharingAvatar(AppModel& model, int size, QWidget* parent)
    : QWidget(parent), avatar_(new AvatarView(model, size, this))
{
    auto* layout = new QHBoxLayout(this);
    // The style's default margins would otherwise leave the avatar less than the fixed size.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(avatar_);
    setFixedSize(size, size);
}

void SharingAvatar::show(const QString& userID, const std::optional<QString>& name)
{
    avatar_->setFallbackName(name);
    avatar_->setUserID(userID);
}

} // namespace tf::app

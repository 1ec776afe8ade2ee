#pragma once

#include <QWidget>

#include <optional>

namespace tf::app {

class AppModel;
class AvatarView;

// A person's or agent's face at a fixed size, for the sharing sheet's rows:
// the avatar view made once and told only what changed.
class SharingAvatar : public QWidget {
    Q_OBJECT

public:
    SharingAvatar(AppModel& model, int size, QWidget* parent = nullptr);

    // The name first, so that a user not in the store draws it at once.
    void show(const QString& userID, const std::optional<QString>& name);

    AvatarView* avatar() const { return avatar_; }

private:
    AvatarView* avatar_;
};

} // namespace tf::app

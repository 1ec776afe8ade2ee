#pragma once

#include "app/tasks/header/HeaderPerson.h"
#include "core/present/AvatarStack.h"

#include <QString>
#include <QWidget>

#include <vector>

namespace tf::app {

class AppModel;
class AvatarView;
class PresenceRing;

// The other people of a shared list as a row of overlapping avatars, with a
// ring round those present. Layouts cannot overlap their items, so the row
// places its avatars itself; each avatar but the last is cut where the next
// one lies. The row is built again only when who is shown, their order or
// their presence changes.
class PresenceRow : public QWidget {
    Q_OBJECT

public:
    // Room for the rings round the avatars.
    static constexpr int margin = 4;

    PresenceRow(AppModel& model, const AvatarStack& stack, QWidget* parent = nullptr);

    // Shows `people`; answers whether the row was built again.
    bool show(const std::vector<HeaderPerson>& people);
    const QString& token() const { return token_; }
    const std::vector<AvatarView*>& avatars() const { return avatars_; }
    // One per avatar, none for a person away.
    const std::vector<PresenceRing*>& rings() const { return rings_; }
    // What the avatar of `userID` is called on screen.
    QString nameOf(const QString& userID) const;

    QSize sizeHint() const override;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void clear();
    void addPerson(const HeaderPerson& person, int index);
    bool isAgent(const QString& userID) const;
    void cutOverlaps(const std::vector<HeaderPerson>& people);

    AppModel& model_;
    AvatarStack stack_;
    QString token_;
    std::vector<AvatarView*> avatars_;
    std::vector<PresenceRing*> rings_;
    // The ring of each avatar, or none.
    std::vector<PresenceRing*> ringOf_;
};

} // namespace tf::app

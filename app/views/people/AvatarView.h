#pragma once

#include "core/media/PictureSlot.h"
#include "core/model/records/UserRecord.h"
#include "core/present/AgentWorkStatus.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QImage>
#include <QPainterPath>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <optional>

namespace tf::app {

class AppModel;

// The square face of one user: a photo in a circle, initials on the colour
// of the name, or an agent's hexagon whose eyes move while it works on the
// view's to-do. It follows the store by itself, keeping the user as last read
// for its paints, and runs its frame clock only while a moving face can be
// seen.
class AvatarView : public QWidget {
    Q_OBJECT

public:
    AvatarView(AppModel& model, int size, QWidget* parent = nullptr);

    const std::optional<QString>& userID() const { return userID_; }
    void setUserID(const std::optional<QString>& id);
    void setFallbackName(const std::optional<QString>& name);
    void setInitialsSize(const std::optional<double>& pixels);
    void setAgentStatus(const std::optional<AgentWorkStatus>& status);
    // The agent's work status the badge shows; none when it shows none.
    const std::optional<AgentWorkStatus>& agentStatus() const { return agentStatus_; }
    void setAgentLiveUntil(const std::optional<QDateTime>& until);
    void setAgentTaskID(const std::optional<QString>& taskID);
    bool isEditable() const { return editable_; }
    void setEditable(bool editable);
    // Where the face may be painted, in the view's coordinates; none: all
    // of it. A row of overlapping avatars cuts the next one's place out.
    const std::optional<QPainterPath>& cutOut() const { return cutOut_; }
    void setCutOut(const std::optional<QPainterPath>& shape);

    bool hasPicture() const { return !image_.isNull(); }
    // The key of the picture drawn now; none while initials show or the
    // picture of a new key is still on its way.
    std::optional<QString> pictureKey() const { return slot_.loaded && hasPicture() ? slot_.key : std::nullopt; }
    bool clockRunning() const { return clockGeneration_ != 0; }
    bool hovering() const { return hovering_; }

    // Reads the user and its picture again.
    void reload();
    // Reloads only when the picture key, the loaded state or the name moved.
    void reloadIfChanged();
    // Starts or stops the frame clock to match what can be seen.
    void updateClock();

signals:
    // Once per reload, for owners that lay out around the name.
    void reloaded();
    // Once per frame of a running clock.
    void ticked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::optional<UserRecord> readUser() const;
    QString agentLabel(const std::optional<UserRecord>& user) const;
    bool canBeSeen() const;
    bool agentMoves(const std::optional<UserRecord>& user) const;
    void watchWindow();
    void startLoad(const UserRecord& user);
    static QCoro::Task<void> load(QPointer<AvatarView> self, UserRecord user);
    static QCoro::Task<void> runClock(QPointer<AvatarView> self, std::uint64_t generation);
    void setHovering(bool hovering);
    void setImage(const QImage& image);
    const QImage& roundFace(qreal ratio);
    void drawAgent(QPainter& painter, const UserRecord& user);
    void drawPerson(QPainter& painter, const std::optional<UserRecord>& user);
    void drawBadge(QPainter& painter);

    AppModel& model_;
    bool editable_ = false;
    bool hovering_ = false;
    std::optional<QString> userID_;
    std::optional<QString> fallbackName_;
    std::optional<double> initialsSize_;
    std::optional<QPainterPath> cutOut_;
    // The user as read at the last reload or store change that named users.
    std::optional<UserRecord> user_;
    QImage image_;
    // image_ clipped to the circle at the size it was last drawn.
    QImage face_;
    PictureSlot slot_;
    std::optional<QString> drawnName_;
    bool drawnAgent_ = false;
    std::optional<AgentWorkStatus> agentStatus_;
    std::optional<QDateTime> agentLiveUntil_;
    std::optional<QString> agentTaskID_;
    // Non-zero while a clock runs; a new clock or a stop changes it, so an
    // earlier clock's coroutine ends at its next frame.
    std::uint64_t clockGeneration_ = 0;
    std::uint64_t clocksMade_ = 0;
    QDateTime clockStart_;
    QPointer<QWidget> watchedWindow_;
};

} // namespace tf::app

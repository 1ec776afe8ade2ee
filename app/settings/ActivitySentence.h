#pragma once

#include <QString>
#include <QWidget>

#include <optional>

namespace tf::app {

class ActivityText;

// The one line of an event: who (with an agent's owner, and the client it
// came through), what they did, and where. Each label takes what it needs
// from the left; those that no longer fit get no width.
class ActivitySentence : public QWidget {
    Q_OBJECT

public:
    ActivitySentence(const QString& name, const std::optional<QString>& owner, const std::optional<QString>& via,
        double size, const QString& verb, const QString& place, QWidget* parent = nullptr);

    ActivityText* name() const { return name_; }
    ActivityText* verb() const { return verb_; }
    // None for an empty place.
    ActivityText* place() const { return place_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ActivityText* name_;
    ActivityText* verb_;
    ActivityText* place_ = nullptr;
};

} // namespace tf::app

#pragma once

#include <QObject>
#include <QPoint>

#include <functional>
#include <optional>

class QWidget;

namespace tf::app::detail {

// Sees every left and right press of the application while installed and
// tells its owner about it; the press always goes on to its widget.
class ClickWatch : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<void(QWidget* target, const QPoint& globalPos)>;
    explicit ClickWatch(Handler handler, QObject* parent = nullptr);
    ~ClickWatch() override;

    void install();
    void remove();
    bool installed() const { return installed_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Seen {
        quint64 timestamp = 0;
        QPoint at;
        Qt::MouseButton button = Qt::NoButton;
        bool operator==(const Seen&) const = default;
    };
    Handler handler_;
    std::optional<Seen> last_;
    bool installed_ = false;
};

} // namespace tf::app::detail

#pragma once

#include "kit/actions/ActionRouter.h"

#include <QAbstractButton>
#include <QColor>
#include <QPointer>

namespace tf::app {

// A key-shaped hint ("Ctrl+K", "?") that sends its action up the window's
// responder chain when clicked: it has no target of its own.
class KeyCapButton : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int height = 26;
    static constexpr int radius = 7;

    KeyCapButton(const QString& text, const QString& selector, const QString& label, QWidget* parent = nullptr);

    const QString& selector() const { return selector_; }
    // Where clicks are sent; none sends nothing.
    void setRouter(kit::ActionRouter* router) { router_ = router; }
    void setColors(const QColor& background, const QColor& ink);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void send();

    QString selector_;
    QPointer<kit::ActionRouter> router_;
    QColor background_;
    QColor ink_;
};

} // namespace tf::app

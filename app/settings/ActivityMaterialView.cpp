/*
 * Paints a plain see-through panel over the whole of its parent and keeps that size by watching
 * the parent's resize events. A material name picks the alpha of the ground colour, and names
 * outside the table are replaced by "sheet" before they are stored. Mouse events pass through it.
 */
#include "app/settings/ActivityMaterialView.h"

#include "kit/desktop/DesktopColors.h"

#include <QEvent>
#include <QHash>
#include <QPainter>

namespace tf::app {

namespace {

// How much of the window's ground each material lets through.
const QHash<QString, double>& opacities()
{
    // These are alpha values: 1.0 covers fully, and the smaller the number, the more shows
    // through. Keep the keys in step with `materials()`, which lists them separately.
    static const QHash<QString, double> table{{QStringLiteral("sheet"), 0.96}, {QStringLiteral("menu"), 0.92},
        {QStringLiteral("popover"), 0.94}, {QStringLiteral("windowBackground"), 1.0},
        {QStringLiteral("contentBackground"), 1.0}, {QStringLiteral("hudWindow"), 0.85},
        {QStringLiteral("underWindowBackground"), 0.9}, {QStringLiteral("headerView"), 0.95},
        {QStringLiteral("sidebar"), 0.88}};
    return table;
}

} // namespace

ActivityMaterialView::ActivityMaterialView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (parent) {
        setGeometry(parent->rect());
        // Only the parent given here is watched; a view moved to another parent would stop
        // following its size.
        parent->installEventFilter(this);
    }
}

bool ActivityMaterialView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    }
    return QWidget::eventFilter(watched, event);
}

const QStringList& ActivityMaterialView::materials()
{
    static const QStringList names{QStringLiteral("sheet"), QStringLiteral("menu"), QStringLiteral("popover"),
        QStringLiteral("windowBackground"), QStringLiteral("contentBackground"), QStringLiteral("hudWindow"),
        QStringLiteral("underWindowBackground"), QStringLiteral("headerView"), QStringLiteral("sidebar")};
    return names;
}

QString ActivityMaterialView::material(const QString& name)
{
    return opacities().contains(name) ? name : QStringLiteral("sheet");
}

void ActivityMaterialView::setMaterial(const QString& name)
{
    material_ = material(name);
    update();
}

void ActivityMaterialView::paintEvent(QPaintEvent*)
{
    QColor ground = kit::DesktopColors::windowBackground();
    // For "menu" the ground is painted at alpha 0.92.
    ground.setAlphaF(static_cast<float>(opacities().value(material_, 1.0)));
    QPainter(this).fillRect(rect(), ground);
}

} // namespace tf::app

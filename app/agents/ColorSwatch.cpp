/*
 * Makes a checkable tool button that assistive technology sees as a radio button, through an
 * accessibility factory the first swatch registers.
 */
#include "app/agents/ColorSwatch.h"

#include <QAccessibleWidget>

namespace tf::app {
namespace {

class SwatchAccessible : public QAccessibleWidget {
public:
    explicit SwatchAccessible(QWidget* swatch) : QAccessibleWidget(swatch, QAccessible::RadioButton) {}

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = static_cast<const QToolButton*>(widget())->isChecked();
        return s;
    }
};

QAccessibleInterface* swatchFactory(const QString& className, QObject* object)
{
    // The name must match in full, namespace included; null leaves other objects to Qt's other
    // factories.
    if (className == QLatin1String("tf::app::ColorSwatch") && object && object->isWidgetType()) {
        return new SwatchAccessible(static_cast<QWidget*>(object));
    }
    return nullptr;
}

} // namespace

ColorSwatch::ColorSwatch(QWidget* parent) : QToolButton(parent)
{
    // A function static, so the factory goes in once however many swatches are made.
    static const bool installed = [] {
        QAccessible::installFactory(&swatchFactory);
        return true;
    }();
    (void)installed;
    setCheckable(true);
    setAutoRaise(true);
}

} // namespace tf::app

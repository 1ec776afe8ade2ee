/*
 * Registers a factory through which Qt gets the accessibility interfaces of two drawn controls. A
 * chip needs only a different role, while a split pill gets a subclass that turns named actions
 * into a click or a menu request. For other objects the factory returns null, which leaves the
 * answer to Qt's remaining factories.
 */
#include "app/views/controls/ControlAccessibility.h"

#include "app/views/controls/CountChip.h"
#include "app/views/controls/SplitPillButton.h"

#include <QAccessibleWidget>

namespace tf::app {
namespace {

class SplitPillAccessible : public QAccessibleWidget {
public:
    explicit SplitPillAccessible(SplitPillButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

    QString text(QAccessible::Text kind) const override
    {
        // A name set by the owner wins; the title stands in only while there is none.
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return button()->text();
        }
        return QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override
    {
        return {pressAction(), showMenuAction()};
    }

    void doAction(const QString& action) override
    {
        if (!widget()->isEnabled()) {
            return;
        }
        if (action == pressAction()) {
            button()->click();
        } else if (action == showMenuAction()) {
            button()->requestMenu();
        }
    }

private:
    // The cast holds because the constructor accepts nothing but a SplitPillButton.
    SplitPillButton* button() const { return static_cast<SplitPillButton*>(widget()); }
};

QAccessibleInterface* controlInterface(const QString&, QObject* object)
{
    if (auto* chip = qobject_cast<CountChip*>(object)) {
        return new QAccessibleWidget(chip, QAccessible::StaticText);
    }
    if (auto* pill = qobject_cast<SplitPillButton*>(object)) {
        return new SplitPillAccessible(pill);
    }
    return nullptr;
}

} // namespace

void installControlAccessibility()
{
    // A local static is initialised once, so repeated calls don't register the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(controlInterface);
        return true;
    }();
    (void)installed;
}

} // namespace tf::app

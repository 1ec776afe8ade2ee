#pragma once

#include <QString>

class QAction;

namespace tf::kit {

// One link of the responder chain. A widget takes part by inheriting this
// next to QWidget; a controller behind a view is a QObject that inherits it
// and is attached to its view (ActionRouter::attach).
class Responder {
public:
    virtual ~Responder() = default;

    // Whether this responder answers `selector` ("newTask:"). The first
    // responder of the chain that does is the action's target.
    virtual bool handles(const QString& selector) const = 0;

    // Decides, as the target, whether `item` is enabled; it may also retitle
    // it (ActionRouter::setTitle) and tick it. The item arrives with the
    // title it was built with and unticked.
    virtual bool validate(QAction* item)
    {
        (void)item;
        return true;
    }

    // Carries out `selector`; `sender` is the item that asked, if any.
    virtual void perform(const QString& selector, QAction* sender) = 0;
};

} // namespace tf::kit

#pragma once

// Test code only: what the header's people row shows, as texts.

#include "app/tasks/header/PresenceRow.h"
#include "app/views/controls/PresenceRing.h"
#include "app/views/people/AvatarView.h"
#include "kit/text/PlainToolTip.h"

#include <QStringList>

namespace tf::testing {

// Each avatar's tooltip, in order.
inline QStringList avatarToolTips(const app::PresenceRow& row)
{
    QStringList out;
    for (const app::AvatarView* avatar : row.avatars()) {
        out << avatar->toolTip();
    }
    return out;
}

// The tooltips as the row shows written texts.
inline QStringList shownToolTips(const QStringList& texts)
{
    QStringList out;
    for (const QString& text : texts) {
        out << kit::plainToolTip(text);
    }
    return out;
}

// Each ring's accessible name and colour: "Bob is here (green)".
inline QStringList ringLabels(const app::PresenceRow& row)
{
    QStringList out;
    for (const app::PresenceRing* ring : row.rings()) {
        out << ring->accessibleName() + (ring->color() == app::PresenceRing::idle() ? " (amber)" : " (green)");
    }
    return out;
}

} // namespace tf::testing

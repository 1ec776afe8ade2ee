/*
 * Maps the state of a linked item to its stored text and back, and picks the title to show for it.
 * Only a linked item shows its own title; the other states show a translated sentence.
 */
#include "core/present/RelatedItem.h"

#include <QCoreApplication>

namespace tf {

QString RelatedItem::rawValue(State state)
{
    switch (state) {
    case State::linked:
        return QStringLiteral("linked");
    case State::unavailable:
        return QStringLiteral("unavailable");
    case State::gone:
        return QStringLiteral("gone");
    }
    return {};
}

std::optional<RelatedItem::State> RelatedItem::stateFromRawValue(const QString& raw)
{
    // Compares against what rawValue() writes, so both directions share one spelling; a new state
    // must also join this list to be readable.
    for (State state : {State::linked, State::unavailable, State::gone}) {
        if (rawValue(state) == raw)
            return state;
    }
    return std::nullopt;
}

QString RelatedItem::unavailableText()
{
    return QCoreApplication::translate("RelatedItem", "An item in a list you can't see");
}

QString RelatedItem::goneText()
{
    return QCoreApplication::translate("RelatedItem", "An item that's no longer available");
}

QString RelatedItem::title() const
{
    switch (state) {
    case State::linked:
        // A linked entry without its item gives an empty title instead of reading an empty
        // optional.
        return item ? item->title : QString();
    case State::unavailable:
        return unavailableText();
    case State::gone:
        return goneText();
    }
    return {};
}

} // namespace tf

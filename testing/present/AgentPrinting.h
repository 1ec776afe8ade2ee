/*
 * Prints faces, work states and member names in braces on one line when a GoogleTest comparison
 * fails. The PrintTo overloads share the helpers in testing::printing, which write an absent
 * optional as the word none.
 */
#pragma once

// Test code only: readable failure messages for agent faces, work states
// and member names.

#include "core/present/AgentFace.h"
#include "core/present/AgentWorkState.h"
#include "core/present/MemberName.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <ostream>

namespace tf {

namespace testing::printing {

// Only a present text is quoted: the text none prints with quotes, a missing one without, and an
// empty one as two quotes.
inline std::string text(const std::optional<QString>& value)
{
    return value ? '"' + value->toStdString() + '"' : std::string("none");
}

// Milliseconds are kept, so that two instants within the same second do not print alike.
inline std::string time(const std::optional<QDateTime>& value)
{
    return value ? value->toString(Qt::ISODateWithMs).toStdString() : std::string("none");
}

inline std::string status(const std::optional<AgentWorkStatus>& value)
{
    return value ? value->rawValue().toStdString() : std::string("none");
}

} // namespace testing::printing

inline void PrintTo(AgentWorkStatus status, std::ostream* os)
{
    *os << status.rawValue().toStdString();
}

inline void PrintTo(const AgentWorkState& state, std::ostream* os)
{
    *os << "{" << state.status.rawValue().toStdString() << ", live until " << testing::printing::time(state.liveUntil)
        << "}";
}

inline void PrintTo(const AgentFace& face, std::ostream* os)
{
    using namespace testing::printing;
    *os << "{" << face.color.rawValue().toStdString() << ", " << status(face.status) << ", \""
        << face.label.toStdString() << "\", live until " << time(face.liveUntil) << "}";
}

inline void PrintTo(const MemberName& name, std::ostream* os)
{
    using namespace testing::printing;
    *os << "{\"" << name.name.toStdString() << "\", owner " << text(name.owner) << ", spoken \""
        << name.spoken.toStdString() << "\"}";
}

} // namespace tf

/*
 * Builds a token from a reply without failing, so an empty token is the sign that the reply held
 * none.
 */
#include "core/agents/AgentToken.h"

#include "core/model/values/ReplyValues.h"

namespace tf {

AgentToken AgentToken::fromJSON(const JSONValue& reply)
{
    return AgentToken{ReplyValues::text(reply, QStringLiteral("token")),
                      ReplyValues::text(reply, QStringLiteral("profile"))};
}

} // namespace tf

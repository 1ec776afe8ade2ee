#pragma once

#include "cli/ToolCaller.h"

#include <QTimeZone>

namespace tf {
class MCPAnswers;
}

namespace tf::cli {

class AccountSession;
class Resolver;

// The tools carried out for one profile: the read answers from its local
// copy (freshened by a sync round when one is owed), the work queue and
// claims through its engine, the tools that change data through McpWrites.
// Refused arguments and failures are answers with isError and the
// sentence.
class McpCalls final : public ToolCaller {
public:
    // No session: not signed in, and every call says so.
    McpCalls(AccountSession* session, QTimeZone zone = QTimeZone::systemTimeZone());

    std::vector<MCPTools::Tool> offered() const override;
    QCoro::Task<JSONValue> call(QString name, JSONValue::Object arguments, QString protocolVersion) override;

private:
    struct Answer;
    QCoro::Task<Answer> answer(QString name, JSONValue::Object arguments);
    QCoro::Task<Answer> file(const JSONValue::Object& arguments, const MCPAnswers& answers);
    QCoro::Task<Answer> claim(const JSONValue::Object& arguments, const Resolver& resolver);
    JSONValue tasks(const JSONValue::Object& arguments, const MCPAnswers& answers, const Resolver& resolver) const;

    AccountSession* session_;
    QTimeZone zone_;
    bool isAgent_ = false;
};

} // namespace tf::cli

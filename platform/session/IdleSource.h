#pragma once

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <vector>

namespace tf {

// How long the person at this computer has not touched keyboard, mouse or
// screen, in seconds; none when this source cannot tell.
class IdleSource {
public:
    virtual ~IdleSource() = default;
    virtual QCoro::Task<std::optional<double>> secondsSinceLastInput() = 0;
};

// Asks its sources in order and gives the first answer.
class FirstAnswerIdleSource final : public IdleSource {
public:
    explicit FirstAnswerIdleSource(std::vector<std::unique_ptr<IdleSource>> sources);
    QCoro::Task<std::optional<double>> secondsSinceLastInput() override;

private:
    std::vector<std::unique_ptr<IdleSource>> sources_;
};

} // namespace tf

#pragma once

// A scripted ApiTransport for engine tests: it records every request and
// answers from a script. A reply can be held and released later, in any
// order, so a test can edit locally while a request is in flight.
//
//   FakeTransport server;
//   server.answer("GET", "/root", JSONValue::object({{"revision", 3}}));
//   server.answerStatus("PUT", "/tasks/t1", 422, body);   // ApiError
//   server.hold("POST", "/lists");                          // parked
//   ... server.held(0).resolve(reply) ...

#include "core/model/values/JSONValue.h"
#include "core/net/ApiError.h"
#include "core/net/ApiTransport.h"
#include "platform/async/OneShot.h"
#include "platform/error/TfError.h"

#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

namespace tf {

class FakeTransport final : public ApiTransport {
public:
    struct Request {
        QString method;
        QString path;
        JSONValue body;
    };

    // A held request: answer it with resolve() or fail() when the test wants.
    struct Held {
        Request request;
        OneShot<JSONValue> reply;

        bool resolve(JSONValue value) { return reply.resolve(std::move(value)); }
        bool fail(std::exception_ptr error) { return reply.fail(std::move(error)); }
        bool failStatus(std::int64_t status, JSONValue body = JSONValue())
        {
            return fail(std::make_exception_ptr(ApiError(status, std::move(body))));
        }
    };

    // Every request in the order it was made.
    std::vector<Request> requests;
    // Answers a request that no scripted step matches; unset, such a request
    // fails with UnscriptedRequest, so a test notices what it did not expect.
    std::function<JSONValue(const Request&)> fallback;

    class UnscriptedRequest : public TfError {
    public:
        using TfError::TfError;
    };

    FakeTransport() = default;
    FakeTransport(const FakeTransport&) = delete;
    FakeTransport& operator=(const FakeTransport&) = delete;
    // Held requests still waiting end with UnscriptedRequest, so no caller hangs.
    ~FakeTransport() override
    {
        for (Held& held : held_) {
            held.fail(std::make_exception_ptr(UnscriptedRequest(QStringLiteral("the fake transport went away"))));
        }
    }

    // Scripted steps, each used once by the first request that matches it
    // (an empty method or path matches any), in the order they were added.
    void answer(QString method, QString path, JSONValue reply = JSONValue::object({}))
    {
        steps_.push_back(Step{std::move(method), std::move(path), std::move(reply), nullptr, false});
    }
    void answerStatus(QString method, QString path, std::int64_t status, JSONValue body = JSONValue())
    {
        fail(std::move(method), std::move(path), std::make_exception_ptr(ApiError(status, std::move(body))));
    }
    void fail(QString method, QString path, std::exception_ptr error)
    {
        steps_.push_back(Step{std::move(method), std::move(path), JSONValue(), std::move(error), false});
    }
    void hold(QString method = {}, QString path = {})
    {
        steps_.push_back(Step{std::move(method), std::move(path), JSONValue(), nullptr, true});
    }

    std::size_t heldCount() const { return held_.size(); }
    Held& held(std::size_t index) { return held_.at(index); }
    std::size_t unusedSteps() const { return steps_.size(); }

    QCoro::Task<JSONValue> request(QString method, QString path, JSONValue body) override
    {
        requests.push_back(Request{method, path, body});
        const Request sent = requests.back();
        std::optional<Step> step = take(sent);
        if (!step) {
            if (!fallback) {
                throw UnscriptedRequest(QStringLiteral("no scripted reply for %1 %2").arg(sent.method, sent.path));
            }
            co_return fallback(sent);
        }
        if (step->hold) {
            held_.push_back(Held{sent, OneShot<JSONValue>()});
            // A copy: the deque may grow while this request waits.
            const OneShot<JSONValue> reply = held_.back().reply;
            co_return co_await reply;
        }
        if (step->error) {
            std::rethrow_exception(step->error);
        }
        co_return step->reply;
    }

private:
    struct Step {
        QString method;
        QString path;
        JSONValue reply;
        std::exception_ptr error;
        bool hold = false;
    };

    std::optional<Step> take(const Request& request)
    {
        for (auto it = steps_.begin(); it != steps_.end(); ++it) {
            const bool methodMatches = it->method.isEmpty() || it->method == request.method;
            const bool pathMatches = it->path.isEmpty() || it->path == request.path;
            if (methodMatches && pathMatches) {
                Step step = *it;
                steps_.erase(it);
                return step;
            }
        }
        return std::nullopt;
    }

    std::deque<Step> steps_;
    std::deque<Held> held_;
};

} // namespace tf

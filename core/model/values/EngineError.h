#pragma once

#include "platform/error/TfError.h"

#include <QString>

namespace tf {

// The failure of an engine operation: a missing record (with the id looked
// for), an invalid request (with a sentence shown to the user unchanged), or
// an operation that needs the server while the engine is offline. It lives
// with the model so that the model's own checks (limits) can throw it; the
// engine names it `SyncEngine::EngineError`.
class EngineError : public TfError {
public:
    enum class Kind { NotFound, Invalid, Offline };

    static EngineError notFound(const QString& id);
    static EngineError invalid(const QString& sentence);
    static EngineError offline();

    Kind kind() const noexcept { return kind_; }
    // The id for NotFound, the sentence for Invalid, empty for Offline.
    const QString& text() const noexcept { return text_; }

    friend bool operator==(const EngineError& a, const EngineError& b)
    {
        return a.kind_ == b.kind_ && a.text_ == b.text_;
    }

private:
    EngineError(Kind kind, QString text, QString message);

    Kind kind_;
    QString text_;
};

} // namespace tf

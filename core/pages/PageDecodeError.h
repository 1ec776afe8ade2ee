#pragma once

#include "platform/error/TfError.h"

#include <QString>

namespace tf {

// A page block, mark or edit could not be read from JSON: a key is missing,
// a value has the wrong type, a number is not a whole 64-bit number, or a
// kind, style, mark name or op is not one of the known names. The whole
// value fails; nothing partial is made.
class PageDecodeError : public TfError {
public:
    PageDecodeError(QString path, QString message) : TfError(std::move(message)), path_(std::move(path)) {}
    // Where it failed: the key, with indexes and keys of the values around it
    // ("blocks[2].marks[0].start").
    const QString& path() const { return path_; }

private:
    QString path_;
};

} // namespace tf

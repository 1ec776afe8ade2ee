#pragma once

#include "core/model/records/TaskRecord.h"
#include "core/present/QuickAdd.h"

#include <QString>

#include <functional>
#include <optional>

namespace tf {

// What kind of item a typed line makes in a mixed list: a page when it asks
// for one or runs over several lines, a link when it starts or ends with a
// web address, otherwise a to-do read by the quick-add rules.
struct MixedAdd {
    TaskRecord::Kind kind = TaskRecord::Kind::todo;
    QString title;
    std::optional<QString> url;  // links only
    std::optional<QString> page; // pages only
    bool starred = false;
    std::optional<QuickAdd> quick; // to-dos only

    bool operator==(const MixedAdd&) const = default;

    static MixedAdd parse(const QString& text, const QDateTime& now, const QTimeZone& zone, const QuickAdd::Dates& dates);

    struct Split {
        QString title;
        std::optional<QString> page;

        bool operator==(const Split&) const = default;
    };
    // Cuts at the first scalar in the set; both halves trimmed.
    static Split split(const QString& text, const std::function<bool(char32_t)>& inSet);

    // The address the add field may preview while the text is typed.
    static std::optional<QString> previewAddress(const QString& text);
    // The title of a link that has no other: the host without a leading "www.".
    static QString host(const QString& address);

    // Line feed, carriage return, U+000B, U+000C, U+0085, U+2028, U+2029.
    static bool isNewline(char32_t scalar);
};

} // namespace tf

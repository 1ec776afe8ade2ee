#pragma once

#include "app/page/EmbedLook.h"
#include "core/model/records/FileRecord.h"
#include "core/model/records/LinkRecord.h"
#include "core/model/records/SubtaskRecord.h"
#include "core/pages/PageChild.h"

#include <QString>

#include <optional>
#include <variant>

namespace tf::app {

// An embed whose record does not exist yet, or an existing child taken as
// a draft to work out its look.
struct PageDraft {
    struct Subtask {
        QString title;
        bool completed = false;
        bool operator==(const Subtask&) const = default;
    };
    struct Link {
        QString url;
        std::optional<QString> title;
        bool operator==(const Link&) const = default;
    };
    struct File {
        std::optional<FileRecord> record;
        QString name;
        bool operator==(const File&) const = default;
    };
    std::variant<Subtask, Link, File> value;

    static PageDraft of(const PageChild& child);
    EmbedLook look() const;

    bool operator==(const PageDraft&) const = default;
};

} // namespace tf::app

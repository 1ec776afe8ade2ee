#pragma once

#include "app/tasks/list/TaskListInvitation.h"
#include "core/present/TaskRowContent.h"

#include <QString>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace tf::app {

// One row of the to-do table: a to-do, the row that shows or hides the
// completed block, an empty text, a section header or a pending
// invitation. Rows are values: the reload compares them to find what it
// must redraw, and their keys to find what it may animate. A to-do's
// content is shared between copies, so that a reload that keeps most rows
// of a long list copies none of their contents. A row of a long list may be
// made bare: what it takes of its to-do alone (the record, the tick state,
// the day and the section), its facts read from the store (list name,
// counts, detail, agent) left to be read once the row is drawn.
class TaskListRow {
public:
    enum class Kind { task, completedToggle, empty, header, invitation };

    struct CompletedToggle {
        int count = 0;
        bool shown = false;
        bool operator==(const CompletedToggle&) const = default;
    };
    struct Header {
        QString title;
        // The agent's owner, for an agent's section.
        std::optional<QString> owner;
        bool operator==(const Header&) const = default;
    };

    static TaskListRow task(TaskRowContent content)
    {
        return TaskListRow(std::make_shared<const TaskRowContent>(std::move(content)));
    }
    // Bare rows of many to-dos, whose facts are still to be read (withFacts
    // gives them). Their contents share one block: a long list's rows cost
    // one allocation, not one each.
    static std::vector<TaskListRow> bareTasks(std::vector<TaskRowContent> contents);
    // A bare row of a content that others own too (a block made apart).
    static TaskListRow bareTask(std::shared_ptr<const TaskRowContent> content);
    static TaskListRow completedToggle(int count, bool shown) { return TaskListRow(CompletedToggle{count, shown}); }
    static TaskListRow empty(QString text) { return TaskListRow(std::move(text)); }
    static TaskListRow header(QString title, std::optional<QString> owner = std::nullopt)
    {
        return TaskListRow(std::make_shared<const Header>(Header{std::move(title), std::move(owner)}));
    }
    static TaskListRow invitation(TaskListInvitation invitation)
    {
        return TaskListRow(std::make_shared<const TaskListInvitation>(std::move(invitation)));
    }

    Kind kind() const { return static_cast<Kind>(value_.index()); }
    // Null unless the row is of that kind.
    const TaskRowContent* content() const
    {
        const auto* shared = std::get_if<Content>(&value_);
        return shared ? shared->get() : nullptr;
    }
    const CompletedToggle* toggle() const { return std::get_if<CompletedToggle>(&value_); }
    const QString* emptyText() const { return std::get_if<QString>(&value_); }
    const Header* sectionHeader() const { return boxed<Header>(); }
    const TaskListInvitation* pendingInvitation() const { return boxed<TaskListInvitation>(); }

    // The row's identity across reloads. A to-do's key holds its section
    // and its completed flag, so ticking it makes a new row.
    QString diffKey() const;
    // Whether the two rows' diffKeys are the same, without building them.
    bool sameKey(const TaskListRow& other) const;
    // Pixels, by kind.
    int height() const;
    static int height(Kind kind);
    // Whether a to-do row's store-read facts are still to be read.
    bool bare() const { return bare_; }
    // The same row, bare or not, with another tick state or section.
    TaskListRow withState(const TaskRowState& state) const;
    TaskListRow inSection(const std::optional<QString>& key) const;
    // A bare row with the facts of `read`, a row of the same to-do made
    // whole; all it took of its to-do alone stays its own.
    TaskListRow withFacts(const TaskRowContent& read) const;
    // The bare content a row made whole by withFacts came from, held while
    // the row lives; null for any other row.
    const TaskRowContent* madeFrom() const { return madeFrom_.get(); }

    // Only to-do rows can be selected.
    bool selectable() const { return kind() == Kind::task; }

    // By value, contents too.
    bool operator==(const TaskListRow& other) const;

private:
    using Content = std::shared_ptr<const TaskRowContent>;
    // The rare kinds are boxed, so that a long list's rows stay small.
    using Value = std::variant<Content, CompletedToggle, QString, std::shared_ptr<const Header>,
        std::shared_ptr<const TaskListInvitation>>;
    explicit TaskListRow(Value value) : value_(std::move(value)) {}
    template <typename T> const T* boxed() const
    {
        const auto* box = std::get_if<std::shared_ptr<const T>>(&value_);
        return box ? box->get() : nullptr;
    }

    Value value_;
    bool bare_ = false;
    Content madeFrom_;
};

} // namespace tf::app

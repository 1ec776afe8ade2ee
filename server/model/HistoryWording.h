#pragma once

#include "core/model/values/JSONValue.h"

#include <QString>

namespace tf::server {

// How a history entry words its row: the title it names and the text that
// follows the actor's name ("completed “Milk”").
namespace HistoryWording {

struct Facts {
    QString entity;
    QString action;   // "created", "updated", "deleted"
    bool restored = false; // a "created" that brought a deleted row back
    JSONValue::Object before;
    JSONValue::Object after;
    QString taskTitle;
};

// The row's own title: a to-do's or list's title, a comment's text, a
// note's first line, a file's name, a link's title or address.
QString title(const QString& entity, const JSONValue::Object& row);
QString text(const Facts& facts);

} // namespace HistoryWording

} // namespace tf::server

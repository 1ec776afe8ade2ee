#pragma once

#include <QString>

namespace tf::app {

// A link handed to the program from outside (a browser, a widget, another
// person), read from its text as it came: the join and list forms compare
// scheme and host exactly, which a parsed URL (lower-casing both) could no
// longer tell. Ids are checked as ids here, before anything reads the store
// or asks the server.
struct IncomingLink {
    enum class Form { join, list, task, other };

    Form form = Form::other;
    // join: the link as given; list: the list id; task: the link as given.
    QString value;

    // "tallyforge://join/<token>", "tallyforge://list/<id>", and to-do
    // links under any letter case of "tf://task/" or "tallyforge://task/";
    // everything else, or a known form without a well-formed id, is other.
    static IncomingLink read(const QString& text);

    // Letters, digits, "-" and "_", 1 to 128 of them: what an id or an
    // invite token may be.
    static bool isWellFormedID(const QString& text);
};

} // namespace tf::app

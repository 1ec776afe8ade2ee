#pragma once

#include <QString>

namespace tf {

// The list the server made for a person at an agent's request.
struct ListForPerson {
    // Empty when the reply named no list.
    QString listID;
    // Whose list it is: the server's word, else the person asked for.
    QString person;
    // The person was invited to the list (and must accept it) rather than
    // finding it in their sidebar at once.
    bool invited = false;

    bool operator==(const ListForPerson&) const = default;
};

} // namespace tf

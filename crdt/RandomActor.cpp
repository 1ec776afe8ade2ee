/*
 * Fills an actor from getrandom, asking again for the rest after a short read, and returns only
 * once it is full.
 */
#include "crdt/RandomActor.h"

#include "crdt/DocumentError.h"

#include <cerrno>
#include <sys/random.h>

namespace tf::crdt::RandomActor {

ActorId generate()
{
    ActorId actor{};
    std::size_t filled = 0;
    while (filled < actor.size()) {
        const ssize_t got = getrandom(actor.data() + filled, actor.size() - filled, 0);
        if (got < 0) {
            // A signal interrupted the call: ask again.
            if (errno == EINTR) {
                continue;
            }
            throw DocumentError("no random source for a document actor");
        }
        filled += static_cast<std::size_t>(got);
    }
    return actor;
}

} // namespace tf::crdt::RandomActor

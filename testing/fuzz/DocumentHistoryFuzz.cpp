// libFuzzer target for histories (see crdt/README.md): the input is a script of edits by up
// to three writers, with commits, merges, exchanged changes and writers reopened from their
// own save; every document it makes must save into a body whose history reads back whole,
// takes an edit before and after its history is read, and saves again to the same bytes.
#include "testing/crdt/HistoryShapes.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

// Reads the script a byte at a time, then goes on from a generator seeded by all of it, so
// that a short input still makes a history of hundreds of changes (the columns of a saved
// history are compressed one by one from 256 changes on).
class Script {
public:
    Script(const std::uint8_t* data, std::size_t size) : data_(data), size_(size)
    {
        std::uint32_t seed = 2166136261u;
        for (std::size_t i = 0; i < size; ++i) {
            seed = (seed ^ data[i]) * 16777619u;
        }
        rest_.seed(seed);
    }
    std::size_t next(std::size_t n) { return n == 0 ? 0 : (at_ < size_ ? data_[at_++] : rest_()) % n; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
    std::mt19937 rest_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Script s(data, size);
    auto doc = tf::crdt::HistoryShapes::randomHistory([&](std::size_t n) { return s.next(n); }, 400);
    const std::string fault = tf::crdt::HistoryShapes::roundTripFault(doc);
    if (!fault.empty()) {
        std::fprintf(stderr, "fuzz: property broken: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}

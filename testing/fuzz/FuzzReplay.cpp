// A fuzz target's own main for the test run: it feeds the target its seeds
// and a fixed series of their mutations, built by the ordinary compiler with
// the sanitizers, so that every target compiles and runs on each test run.
// Fuzzing proper (coverage-guided, for minutes) is scripts/fuzz's.
//
//   <target>Replay [--mutations N] [--dict FILE] [seed file or folder ...]
//
// A broken property or a sanitizer report ends the program as it would end
// the fuzzer; the exit status then fails the test.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using Bytes = std::vector<std::uint8_t>;

[[noreturn]] void fail(const std::string& why)
{
    std::fprintf(stderr, "fuzz replay: %s\n", why.c_str());
    std::exit(2);
}

Bytes readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        fail("cannot read " + path.string());
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every file of a folder, in name order so that runs repeat; a file as itself.
std::vector<Bytes> readSeeds(const std::filesystem::path& path)
{
    if (!std::filesystem::is_directory(path))
        return {readFile(path)};
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
        if (entry.is_regular_file())
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    std::vector<Bytes> seeds;
    for (const auto& file : files)
        seeds.push_back(readFile(file));
    return seeds;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The words of a libFuzzer dictionary: one quoted word a line, with \\, \"
// and \xNN escapes; other lines are comments or blank.
std::vector<Bytes> readDictionary(const std::filesystem::path& path)
{
    std::ifstream in(path);
    if (!in)
        fail("cannot read " + path.string());
    std::vector<Bytes> words;
    std::string line;
    while (std::getline(in, line)) {
        const auto open = line.find('"');
        const auto close = line.rfind('"');
        if (line.empty() || line.front() == '#' || open == std::string::npos || close <= open)
            continue;
        Bytes word;
        for (std::size_t i = open + 1; i < close; ++i) {
            if (line[i] != '\\' || i + 1 >= close) {
                word.push_back(static_cast<std::uint8_t>(line[i]));
            } else if (line[i + 1] == 'x' && i + 3 < close && hexDigit(line[i + 2]) >= 0 && hexDigit(line[i + 3]) >= 0) {
                word.push_back(static_cast<std::uint8_t>(hexDigit(line[i + 2]) * 16 + hexDigit(line[i + 3])));
                i += 3;
            } else {
                word.push_back(static_cast<std::uint8_t>(line[++i]));
            }
        }
        words.push_back(std::move(word));
    }
    return words;
}

// Changes an input the ways a fuzzer does first: bits, bytes, cuts, copies,
// splices with another seed and the dictionary's words.
class Mutator {
public:
    Mutator(const std::vector<Bytes>& seeds, const std::vector<Bytes>& words)
        : seeds_(seeds)
        , words_(words)
    {
    }

    Bytes next()
    {
        Bytes input = seeds_.empty() ? Bytes{} : seeds_[below(seeds_.size())];
        const std::size_t steps = 1 + below(4);
        for (std::size_t i = 0; i < steps; ++i)
            mutate(input);
        return input;
    }

private:
    std::size_t below(std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }

    void mutate(Bytes& input)
    {
        switch (below(7)) {
        case 0:
            if (!input.empty())
                input[below(input.size())] ^= static_cast<std::uint8_t>(1u << below(8));
            break;
        case 1:
            if (!input.empty())
                input[below(input.size())] = static_cast<std::uint8_t>(below(256));
            break;
        case 2:
            if (!input.empty()) {
                const std::size_t from = below(input.size());
                input.erase(input.begin() + static_cast<std::ptrdiff_t>(from),
                    input.begin() + static_cast<std::ptrdiff_t>(from + below(input.size() - from + 1)));
            }
            break;
        case 3:
            if (!input.empty()) {
                const std::size_t from = below(input.size());
                const Bytes slice(input.begin() + static_cast<std::ptrdiff_t>(from),
                    input.begin() + static_cast<std::ptrdiff_t>(from + below(std::min<std::size_t>(input.size() - from, 64) + 1)));
                input.insert(input.begin() + static_cast<std::ptrdiff_t>(below(input.size() + 1)), slice.begin(), slice.end());
            }
            break;
        case 4:
            input.resize(below(input.size() + 1));
            break;
        case 5:
            if (!seeds_.empty()) {
                const Bytes& other = seeds_[below(seeds_.size())];
                input.resize(below(input.size() + 1));
                input.insert(input.end(), other.begin() + static_cast<std::ptrdiff_t>(below(other.size() + 1)), other.end());
            }
            break;
        default:
            if (!words_.empty()) {
                const Bytes& word = words_[below(words_.size())];
                input.insert(input.begin() + static_cast<std::ptrdiff_t>(below(input.size() + 1)), word.begin(), word.end());
            }
            break;
        }
    }

    const std::vector<Bytes>& seeds_;
    const std::vector<Bytes>& words_;
    std::mt19937_64 random_{20261228};
};

void run(const Bytes& input)
{
    LLVMFuzzerTestOneInput(input.data(), input.size());
}

} // namespace

int main(int argc, char** argv)
{
    long mutations = 0;
    std::vector<Bytes> seeds;
    std::vector<Bytes> words;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--mutations" || arg == "--dict") && i + 1 >= argc)
            fail(arg + " needs a value");
        if (arg == "--mutations") {
            mutations = std::strtol(argv[++i], nullptr, 10);
        } else if (arg == "--dict") {
            words = readDictionary(argv[++i]);
        } else {
            for (Bytes& seed : readSeeds(arg))
                seeds.push_back(std::move(seed));
        }
    }
    for (const Bytes& seed : seeds)
        run(seed);
    Mutator mutator(seeds, words);
    for (long i = 0; i < mutations; ++i)
        run(mutator.next());
    std::printf("fuzz replay: %zu seeds and %ld mutations, no finding\n", seeds.size(), mutations);
    return 0;
}

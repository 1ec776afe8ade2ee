// Replays real editing traces through the document engine's splice, then times save, load
// and the merge of two copies that diverged halfway; then opens one page after few and
// after many edits of the same final text. Run from the repository root:
//   build/<dir>/bench/CrdtBench [trace-dir] [--json]
// (trace-dir, any folder of traces in the shared format, defaults to ../shared/bench-data).
#include "crdt/Document.h"

#include <nlohmann/json.hpp>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <new>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Heap accounting through the global allocation functions, for the peak of each phase.
std::atomic<std::size_t> gLive{0};
std::atomic<std::size_t> gPeak{0};

void* allocate(std::size_t n)
{
    void* p = std::malloc(n == 0 ? 1 : n);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    const std::size_t live = gLive += malloc_usable_size(p);
    std::size_t peak = gPeak.load();
    while (live > peak && !gPeak.compare_exchange_weak(peak, live)) {
    }
    return p;
}

void release(void* p) noexcept
{
    if (p != nullptr) {
        gLive -= malloc_usable_size(p);
        std::free(p);
    }
}

} // namespace

void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }

namespace {

using tf::crdt::Document;
using tf::crdt::ObjId;
using tf::crdt::ObjType;

struct Patch {
    std::size_t pos;
    std::size_t del;
    std::u32string ins;
};

struct Trace {
    std::string name;
    std::vector<std::vector<Patch>> txns;
    std::u32string endContent;
    std::size_t patches = 0;
};

std::string gunzip(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string packed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    z_stream z{};
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) {
        throw std::runtime_error("zlib init failed");
    }
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    std::string out;
    char buf[1 << 16];
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            inflateEnd(&z);
            throw std::runtime_error("bad gzip data in " + path.string());
        }
        out.append(buf, sizeof buf - z.avail_out);
    }
    inflateEnd(&z);
    return out;
}

std::u32string fromUtf8(const std::string& s)
{
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = n == 1 ? b : b & (0x3F >> (n - 1));
        for (int k = 1; k < n && i + static_cast<std::size_t>(k) < s.size(); ++k) {
            c = (c << 6) | (static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0x3F);
        }
        out.push_back(c);
        i += static_cast<std::size_t>(n);
    }
    return out;
}

Trace readTrace(const std::filesystem::path& path)
{
    const auto json = nlohmann::json::parse(gunzip(path));
    Trace t;
    t.name = path.filename().string();
    t.name = t.name.substr(0, t.name.find(".json"));
    t.endContent = fromUtf8(json.at("endContent").get<std::string>());
    for (const auto& txn : json.at("txns")) {
        std::vector<Patch> patches;
        for (const auto& p : txn.at("patches")) {
            patches.push_back({p.at(0).get<std::size_t>(), p.at(1).get<std::size_t>(), fromUtf8(p.at(2).get<std::string>())});
        }
        t.patches += patches.size();
        t.txns.push_back(std::move(patches));
    }
    return t;
}

void replay(Document& doc, ObjId text, const Trace& t, std::size_t from, std::size_t to)
{
    for (std::size_t i = from; i < to; ++i) {
        for (const auto& p : t.txns[i]) {
            doc.splice(text, p.pos, p.del, p.ins);
        }
    }
}

double millisSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

struct Result {
    std::string name;
    std::size_t patches = 0;
    double replayMs = 0, saveMs = 0, loadMs = 0, mergeMs = 0;
    double replayPeakMiB = 0, docMiB = 0, loadPeakMiB = 0;
    std::size_t savedBytes = 0;
    bool correct = false;
};

double mib(std::size_t bytes)
{
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

Result run(const Trace& t)
{
    Result r;
    r.name = t.name;
    r.patches = t.patches;
    std::vector<std::uint8_t> saved;
    {
        const std::size_t base = gLive;
        gPeak = base;
        auto start = std::chrono::steady_clock::now();
        auto doc = Document::create();
        const ObjId text = doc.putObject(doc.root(), "text", ObjType::Text);
        replay(doc, text, t, 0, t.txns.size());
        r.replayMs = millisSince(start);
        r.replayPeakMiB = mib(gPeak - base);
        r.docMiB = mib(gLive - base);
        r.correct = doc.text(text) == t.endContent;

        start = std::chrono::steady_clock::now();
        saved = doc.save();
        r.saveMs = millisSince(start);
        r.savedBytes = saved.size();
    }
    {
        const std::size_t base = gLive;
        gPeak = base;
        // Load and read the text, as the comparison scripts do.
        const auto start = std::chrono::steady_clock::now();
        auto loaded = Document::load(saved);
        const auto text = loaded.text(std::get<tf::crdt::ObjectRef>(*loaded.get(loaded.root(), "text")).id);
        r.loadMs = millisSince(start);
        r.loadPeakMiB = mib(gPeak - base);
        r.correct = r.correct && text == t.endContent;
    }
    {
        const std::size_t half = t.txns.size() / 2;
        auto a = Document::create();
        const ObjId text = a.putObject(a.root(), "text", ObjType::Text);
        replay(a, text, t, 0, half);
        auto b = Document::load(a.save());
        replay(a, text, t, half, t.txns.size());
        replay(b, text, t, half, t.txns.size());
        b.heads();
        const auto start = std::chrono::steady_clock::now();
        a.merge(b);
        r.mergeMs = millisSince(start);
    }
    return r;
}

// Loads the saved page a few times and gives the fastest, in milliseconds.
double loadMillis(const std::vector<std::uint8_t>& saved, std::size_t length)
{
    double best = 1e300;
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        auto doc = Document::load(saved);
        const auto text = doc.text(std::get<tf::crdt::ObjectRef>(*doc.get(doc.root(), "text")).id);
        best = std::min(best, millisSince(start));
        if (text.size() != length) {
            throw std::runtime_error("page read back wrong");
        }
    }
    return best;
}

// One page typed in `typed` edits of a few characters each, commited every hundred edits,
// plus `churn` edits that type a character somewhere and delete it again: the same final
// text after any churn.
std::vector<std::uint8_t> page(std::size_t typed, std::size_t churn)
{
    std::mt19937 rng(1);
    auto doc = Document::create();
    const ObjId text = doc.putObject(doc.root(), "text", ObjType::Text);
    std::size_t edits = 0;
    const auto edited = [&] {
        if (++edits % 100 == 0) {
            doc.heads();
        }
    };
    for (std::size_t i = 0; i < typed; ++i) {
        doc.splice(text, doc.length(text), 0, U"ab");
        edited();
    }
    for (std::size_t i = 0; i + 1 < churn; i += 2) {
        const std::size_t at = rng() % (doc.length(text) + 1);
        doc.splice(text, at, 0, U"x");
        edited();
        doc.splice(text, at, 1, U"");
        edited();
    }
    return doc.save();
}

struct History {
    std::size_t textLength = 0, fewEdits = 1000, manyEdits = 100000;
    double fewLoadMs = 0, manyLoadMs = 0;
};

History history()
{
    History h;
    h.textLength = 2 * h.fewEdits;
    h.fewLoadMs = loadMillis(page(h.fewEdits, 0), h.textLength);
    h.manyLoadMs = loadMillis(page(h.fewEdits, h.manyEdits - h.fewEdits), h.textLength);
    return h;
}

} // namespace

int main(int argc, char** argv)
{
    std::filesystem::path dir = "../shared/bench-data";
    bool json = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--json") {
            json = true;
        } else {
            dir = arg;
        }
    }
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        if (e.path().string().ends_with(".json.gz")) {
            files.push_back(e.path());
        }
    }
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::fprintf(stderr, "no traces (*.json.gz) in %s\n", dir.c_str());
        return 1;
    }
    nlohmann::json traces = nlohmann::json::array();
    if (!json) {
        std::printf("%-16s %8s %10s %10s %9s %9s %12s %9s %10s %9s %s\n", "trace", "patches", "replay ms", "peak MiB",
                    "doc MiB", "save ms", "saved bytes", "load ms", "load MiB", "merge ms", "ok");
    }
    for (const auto& f : files) {
        const Result r = run(readTrace(f));
        if (json) {
            traces.push_back({{"trace", r.name}, {"patches", r.patches}, {"replayMs", r.replayMs},
                           {"replayPeakMiB", r.replayPeakMiB}, {"heapMiB", r.docMiB}, {"saveMs", r.saveMs},
                           {"savedBytes", r.savedBytes}, {"loadMs", r.loadMs}, {"loadPeakMiB", r.loadPeakMiB},
                           {"mergeMs", r.mergeMs}, {"correct", r.correct}});
        } else {
            std::printf("%-16s %8zu %10.1f %10.1f %9.1f %9.2f %12zu %9.2f %10.1f %9.2f %s\n", r.name.c_str(), r.patches,
                        r.replayMs, r.replayPeakMiB, r.docMiB, r.saveMs, r.savedBytes, r.loadMs, r.loadPeakMiB,
                        r.mergeMs, r.correct ? "yes" : "NO");
        }
    }
    const History h = history();
    if (json) {
        const nlohmann::json out = {{"traces", traces},
                                    {"history",
                                     {{"textLength", h.textLength}, {"fewEdits", h.fewEdits}, {"manyEdits", h.manyEdits},
                                      {"fewLoadMs", h.fewLoadMs}, {"manyLoadMs", h.manyLoadMs}}}};
        std::printf("%s\n", out.dump(2).c_str());
    } else {
        std::printf("\none page of %zu characters: load after %zu edits %.2f ms, after %zu edits %.2f ms, ratio %.2f\n",
                    h.textLength, h.fewEdits, h.fewLoadMs, h.manyEdits, h.manyLoadMs, h.manyLoadMs / h.fewLoadMs);
    }
    return 0;
}

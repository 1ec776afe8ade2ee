// Replays real editing traces through the document engine, as one open change and as one
// committed change a transaction, then times save, load, load with the first committed edit,
// and the merge of two copies that diverged halfway; on the body of one committed change a
// transaction, load, load + edit + save, changesSince of no heads and live keystrokes sent and
// applied; saves and loads the history shapes that once lost their history; times changesSince
// on long histories; load + edit + save of a page typed to 10,000, 100,000 and 400,000 changes,
// and of a hostile body; and opens one page after few and after many edits of the same final
// text. bench/crdt-js/compare.js runs it beside the peers and prints the ratios. Run from the
// repository root:
//   build/<dir>/bench/CrdtBench [trace-dir] [--json]
//   build/<dir>/bench/CrdtBench --source-trace <file>   (writes the generated trace, for the peers)
// (trace-dir, any folder of traces in the shared format, defaults to ../shared/bench-data; a
// generated trace of source code, "source-code", is replayed beside them unless the folder has
// one). A history shape that does not read back whole fails the run.
#include "crdt/Document.h"
#include "testing/crdt/EditingTrace.h"
#include "testing/crdt/HistoryShapes.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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
using tf::crdt::EditingTrace;
using tf::crdt::ObjId;
using tf::crdt::ObjType;
using Bytes = std::vector<std::uint8_t>;

// Every patch of the transactions from .. to - 1; with commit, each transaction committed
// (hashed) as its own change, as the other engines make one a transaction.
void replay(Document& doc, ObjId text, const EditingTrace& t, std::size_t from, std::size_t to, bool commit = false)
{
    for (std::size_t i = from; i < to; ++i) {
        for (const auto& p : t.txns[i]) {
            doc.splice(text, p.pos, p.del, p.ins);
        }
        if (commit) {
            doc.heads();
        }
    }
}

double millisSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Loads of a few milliseconds vary with the machine's other work and with memory touched for
// the first time; the peers' loads are taken the same way (bench/crdt-js/replay.js).
constexpr int kLoads = 20;

// The fastest of a few runs of f, in milliseconds: the run least disturbed by the machine.
template <typename F>
double bestOf(int runs, F&& f)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        f();
        best = std::min(best, millisSince(start));
    }
    return best;
}

// The fastest and the median of runs of f, in milliseconds: the peers are timed the same way
// (bench/crdt-js/replay.js), warm, the same number of times.
struct Timing {
    double best = 0, median = 0;
};

template <typename F>
Timing timing(int runs, F&& f)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        f();
        ms.push_back(millisSince(start));
    }
    std::sort(ms.begin(), ms.end());
    return {ms.front(), ms[ms.size() / 2]};
}

double mib(std::size_t bytes)
{
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

ObjId textOf(const Document& doc)
{
    return std::get<tf::crdt::ObjectRef>(*doc.get(doc.root(), "text")).id;
}

struct Result {
    std::string name;
    std::size_t patches = 0;
    double replayMs = 0, saveMs = 0, loadMs = 0, loadEditMs = 0, mergeMs = 0;
    double replayPeakMiB = 0, docMiB = 0, loadPeakMiB = 0;
    double txnReplayMs = 0, txnPeakMiB = 0, txnDocMiB = 0;
    std::size_t savedBytes = 0, txnSavedBytes = 0;
    // On the body saved one committed change a transaction: load (text read), load with one
    // committed edit and save, changesSince of no heads on a loaded copy; live keystrokes
    // typed on the replayed document, each sent as changesSince of the heads before it and
    // applied by a loaded copy.
    Timing txnLoad, txnLoadEditSave, txnSinceNone;
    double sendUs = 0, applyUs = 0, updateBytes = 0;
    bool correct = false;
};

// Keystrokes typed one after the other in the middle of the text, each committed and sent as
// the changes since the heads before it to a copy that applies them: time per keystroke on
// both sides, and the update's size.
constexpr int kLiveKeystrokes = 500;

void live(Document& doc, const Bytes& saved, Result& r)
{
    auto receiver = Document::load(saved);
    const ObjId text = textOf(doc);
    const std::size_t at = doc.length(text) / 2;
    double send = 0, apply = 0;
    std::size_t bytes = 0;
    for (int i = 0; i < kLiveKeystrokes; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const auto before = doc.heads();
        doc.splice(text, at + static_cast<std::size_t>(i), 0, U"k");
        doc.heads();
        const Bytes update = doc.changesSince(before);
        const double sent = millisSince(start);
        const auto applyStart = std::chrono::steady_clock::now();
        receiver.applyChanges(update);
        // The first keystroke reads the receiver's history, as a copy just opened does once.
        if (i > 0) {
            send += sent;
            apply += millisSince(applyStart);
            bytes += update.size();
        }
    }
    r.sendUs = 1000.0 * send / (kLiveKeystrokes - 1);
    r.applyUs = 1000.0 * apply / (kLiveKeystrokes - 1);
    r.updateBytes = static_cast<double>(bytes) / (kLiveKeystrokes - 1);
    r.correct = r.correct && receiver.text(textOf(receiver)) == doc.text(text);
}

// Load, one committed edit in the middle and save: opening a page, typing and saving it.
void loadEditSave(const Bytes& saved)
{
    auto loaded = Document::load(saved);
    const ObjId text = textOf(loaded);
    loaded.splice(text, loaded.length(text) / 2, 0, U"x");
    loaded.heads();
    if (loaded.save().empty()) {
        throw std::runtime_error("nothing saved");
    }
}

// The heap a replay holds and its peak, measured from before the document exists.
template <typename F>
Document measured(F&& replayInto, double& ms, double& peakMiB, double& docMiB)
{
    const std::size_t base = gLive;
    gPeak = base;
    const auto start = std::chrono::steady_clock::now();
    Document doc = replayInto();
    ms = millisSince(start);
    peakMiB = mib(gPeak - base);
    docMiB = mib(gLive - base);
    return doc;
}

Result run(const EditingTrace& t)
{
    Result r;
    r.name = t.name;
    r.patches = t.patches();
    const auto replayed = [&](bool commit) {
        return [&t, commit] {
            auto doc = Document::create();
            const ObjId text = doc.putObject(doc.root(), "text", ObjType::Text);
            replay(doc, text, t, 0, t.txns.size(), commit);
            return doc;
        };
    };
    Bytes saved;
    {
        auto doc = measured(replayed(false), r.replayMs, r.replayPeakMiB, r.docMiB);
        r.correct = doc.text(textOf(doc)) == t.endContent;
        const auto start = std::chrono::steady_clock::now();
        saved = doc.save();
        r.saveMs = millisSince(start);
        r.savedBytes = saved.size();
    }
    {
        auto doc = measured(replayed(true), r.txnReplayMs, r.txnPeakMiB, r.txnDocMiB);
        r.correct = r.correct && doc.text(textOf(doc)) == t.endContent;
        const Bytes txnSaved = doc.save();
        r.txnSavedBytes = txnSaved.size();
        bool same = true;
        r.txnLoad = timing(kLoads, [&] {
            auto loaded = Document::load(txnSaved);
            same = same && loaded.text(textOf(loaded)) == t.endContent;
        });
        r.correct = r.correct && same;
        r.txnLoadEditSave = timing(kLoads, [&] { loadEditSave(txnSaved); });
        r.txnSinceNone = timing(5, [&] {
            auto loaded = Document::load(txnSaved);
            if (loaded.changesSince({}).empty()) {
                throw std::runtime_error("changesSince gave nothing");
            }
        });
        live(doc, txnSaved, r);
    }
    {
        const std::size_t base = gLive;
        gPeak = base;
        // Load and read the text, as the comparison scripts do.
        bool same = true;
        r.loadMs = bestOf(kLoads, [&] {
            auto loaded = Document::load(saved);
            same = same && loaded.text(textOf(loaded)) == t.endContent;
        });
        r.loadPeakMiB = mib(gPeak - base);
        r.correct = r.correct && same;
        // Then the first edit, committed: a character typed in the middle.
        r.loadEditMs = bestOf(kLoads, [&] {
            auto loaded = Document::load(saved);
            const ObjId text = textOf(loaded);
            const std::size_t length = loaded.text(text).size();
            loaded.splice(text, length / 2, 0, U"x");
            loaded.heads();
        });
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

struct ShapeRun {
    std::string name;
    double ms = 0;
    std::string fault;
};

// Each history shape saved, loaded, its heads taken, edited and saved again, ten times the
// size of the round-trip tests' shapes.
std::vector<ShapeRun> shapes()
{
    std::vector<ShapeRun> out;
    for (const auto& shape : tf::crdt::HistoryShapes::shapes(10)) {
        auto doc = shape.build();
        const auto start = std::chrono::steady_clock::now();
        ShapeRun run{shape.name, 0, tf::crdt::HistoryShapes::roundTripFault(doc)};
        run.ms = millisSince(start);
        out.push_back(std::move(run));
    }
    return out;
}

struct SinceCost {
    std::size_t changes = 0;
    double micros = 0;  // one keystroke's changesSince, on average after the first
    double firstMs = 0; // the first, which writes the hashes the replay let go again
};

// changesSince of one keystroke, as live co-editing sends each, on a page of `changes` changes
// of one character each.
SinceCost changesSinceCost(std::size_t changes)
{
    constexpr int kKeystrokes = 2000;
    ObjId text;
    auto doc = tf::crdt::HistoryShapes::withText(text);
    replay(doc, text, EditingTrace{"", {changes, {{0, 0, U"a"}}}, {}}, 0, changes, true);
    double total = 0, first = 0;
    for (int i = 0; i < kKeystrokes; ++i) {
        const auto before = doc.heads();
        doc.splice(text, doc.length(text) / 2, 0, U"b");
        doc.heads();
        const auto start = std::chrono::steady_clock::now();
        const Bytes sent = doc.changesSince(before);
        (i == 0 ? first : total) += millisSince(start);
        if (sent.empty()) {
            throw std::runtime_error("changesSince gave nothing");
        }
    }
    return {changes, 1000.0 * total / (kKeystrokes - 1), first};
}

// Loads the saved page and reads its text: the fastest of a few runs, in milliseconds.
double loadMillis(const Bytes& saved, std::size_t length)
{
    return bestOf(5, [&] {
        auto doc = Document::load(saved);
        if (doc.text(textOf(doc)).size() != length) {
            throw std::runtime_error("page read back wrong");
        }
    });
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

struct Growth {
    std::size_t changes = 0;
    Timing loadEditSave;
};

// A page typed one committed keystroke at a time, then opened, edited once and saved: what it
// costs as its history grows.
std::vector<Growth> growth()
{
    std::vector<Growth> out;
    for (std::size_t n : {10000, 100000, 400000}) {
        auto doc = tf::crdt::HistoryShapes::typed(n, [](std::size_t len) { return len; });
        const Bytes saved = doc.save();
        out.push_back({n, timing(kLoads, [&] { loadEditSave(saved); })});
    }
    return out;
}

struct Hostile {
    std::size_t bytes = 0;
    Timing load, loadEditSave;
};

// A body of a quarter of a million one-character runs, typed at the two ends in turn as one
// change, the work of whose history is large for its size: load, and load, edit and save.
Hostile hostile()
{
    auto doc = Document::create();
    const ObjId text = doc.putObject(doc.root(), "text", ObjType::Text);
    for (std::size_t i = 0; i < 250000; ++i) {
        doc.splice(text, i % 2 == 0 ? 0 : doc.length(text), 0, U"x");
    }
    const Bytes saved = doc.save();
    return {saved.size(), timing(5, [&] { Document::load(saved); }), timing(5, [&] { loadEditSave(saved); })};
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
        } else if (arg == "--source-trace" && i + 1 < argc) {
            EditingTrace::sourceCode().write(argv[i + 1]);
            return 0;
        } else {
            dir = arg;
        }
    }
    std::vector<EditingTrace> traces;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        if (e.path().string().ends_with(".json.gz")) {
            traces.push_back(EditingTrace::read(e.path()));
        }
    }
    if (std::none_of(traces.begin(), traces.end(), [](const auto& t) { return t.name == "source-code"; })) {
        traces.push_back(EditingTrace::sourceCode());
    }
    std::sort(traces.begin(), traces.end(), [](const auto& a, const auto& b) { return a.name < b.name; });

    nlohmann::json out = {{"traces", nlohmann::json::array()}};
    if (!json) {
        std::printf("%-16s %8s %9s %9s %8s %8s %11s %8s %9s %8s %9s %9s %8s %11s %s\n", "trace", "patches",
                    "replay ms", "peak MiB", "doc MiB", "save ms", "saved bytes", "load ms", "+edit ms", "merge ms",
                    "txn ms", "txn peak", "txn doc", "txn saved", "ok");
    }
    bool ok = true;
    for (const auto& t : traces) {
        const Result r = run(t);
        ok = ok && r.correct;
        const auto timed = [](const Timing& x) { return nlohmann::json{{"best", x.best}, {"median", x.median}}; };
        out["traces"].push_back({{"trace", r.name}, {"patches", r.patches}, {"replayMs", r.replayMs},
                                 {"txnLoad", timed(r.txnLoad)}, {"txnLoadEditSave", timed(r.txnLoadEditSave)},
                                 {"txnSinceNone", timed(r.txnSinceNone)}, {"sendUs", r.sendUs},
                                 {"applyUs", r.applyUs}, {"updateBytes", r.updateBytes},
                                 {"replayPeakMiB", r.replayPeakMiB}, {"heapMiB", r.docMiB}, {"saveMs", r.saveMs},
                                 {"savedBytes", r.savedBytes}, {"loadMs", r.loadMs}, {"loadEditMs", r.loadEditMs},
                                 {"loadPeakMiB", r.loadPeakMiB}, {"mergeMs", r.mergeMs},
                                 {"txnReplayMs", r.txnReplayMs}, {"txnPeakMiB", r.txnPeakMiB},
                                 {"txnHeapMiB", r.txnDocMiB}, {"txnSavedBytes", r.txnSavedBytes},
                                 {"correct", r.correct}});
        if (!json) {
            std::printf("%-16s %8zu %9.1f %9.1f %8.1f %8.2f %11zu %8.2f %9.2f %8.2f %9.1f %9.1f %8.1f %11zu %s\n",
                        r.name.c_str(), r.patches, r.replayMs, r.replayPeakMiB, r.docMiB, r.saveMs, r.savedBytes,
                        r.loadMs, r.loadEditMs, r.mergeMs, r.txnReplayMs, r.txnPeakMiB, r.txnDocMiB, r.txnSavedBytes,
                        r.correct ? "yes" : "NO");
        }
    }

    out["shapes"] = nlohmann::json::array();
    if (!json) {
        std::printf("\nsave, load, heads, edit, save of the history shapes:\n");
    }
    for (const auto& s : shapes()) {
        ok = ok && s.fault.empty();
        out["shapes"].push_back({{"shape", s.name}, {"ms", s.ms}, {"fault", s.fault}});
        if (!json) {
            std::printf("  %-60s %8.2f ms  %s\n", s.name.c_str(), s.ms, s.fault.empty() ? "ok" : s.fault.c_str());
        }
    }

    out["changesSince"] = nlohmann::json::array();
    std::vector<SinceCost> costs;
    for (std::size_t n : {1000, 10000, 100000}) {
        costs.push_back(changesSinceCost(n));
        out["changesSince"].push_back({{"changes", n}, {"micros", costs.back().micros}, {"firstMs", costs.back().firstMs}});
    }
    if (!json) {
        std::printf("\nchangesSince of one keystroke:");
        for (const auto& c : costs) {
            std::printf(" %zu changes %.2f us (the first %.2f ms);", c.changes, c.micros, c.firstMs);
        }
        std::printf(" ratio 100,000 / 1,000: %.2f\n", costs.back().micros / costs.front().micros);
    }

    if (!json) {
        std::printf("\none committed change a transaction: load, load+edit+save, changesSince of none (fastest / "
                    "median ms); per keystroke: send us, apply us, update bytes\n");
        for (const auto& t : out["traces"]) {
            std::printf("  %-16s %8.2f / %8.2f %8.2f / %8.2f %8.2f / %8.2f   %7.2f %7.2f %6.1f\n",
                        t["trace"].get<std::string>().c_str(), t["txnLoad"]["best"].get<double>(),
                        t["txnLoad"]["median"].get<double>(), t["txnLoadEditSave"]["best"].get<double>(),
                        t["txnLoadEditSave"]["median"].get<double>(), t["txnSinceNone"]["best"].get<double>(),
                        t["txnSinceNone"]["median"].get<double>(), t["sendUs"].get<double>(),
                        t["applyUs"].get<double>(), t["updateBytes"].get<double>());
        }
    }

    out["growth"] = nlohmann::json::array();
    const auto grown = growth();
    for (const auto& g : grown) {
        out["growth"].push_back({{"changes", g.changes}, {"best", g.loadEditSave.best}, {"median", g.loadEditSave.median}});
    }
    // The cost a change at the largest size over the cost a change at the smallest: at most
    // 1 when the cost grows at most linearly.
    const auto perChange = [](const Growth& g) { return g.loadEditSave.best / static_cast<double>(g.changes); };
    const double growthRatio = perChange(grown.back()) / perChange(grown.front());
    out["growthRatio"] = growthRatio;
    if (!json) {
        std::printf("\na page typed one committed keystroke at a time: load+edit+save");
        for (const auto& g : grown) {
            std::printf(" %zu changes %.2f ms (%.2f us a thousand changes);", g.changes, g.loadEditSave.best,
                        1000.0 * 1000.0 * perChange(g));
        }
        std::printf(" cost a change at %zu / at %zu: %.2f (at most 1: linear)\n", grown.back().changes,
                    grown.front().changes, growthRatio);
    }
    const Hostile hb = hostile();
    out["hostile"] = {{"bytes", hb.bytes}, {"loadMs", hb.load.best}, {"loadEditSaveMs", hb.loadEditSave.best}};
    if (!json) {
        std::printf("a body of 250,000 one-character runs (%zu bytes): load %.2f ms, load+edit+save %.2f ms\n",
                    hb.bytes, hb.load.best, hb.loadEditSave.best);
    }

    const History h = history();
    out["history"] = {{"textLength", h.textLength}, {"fewEdits", h.fewEdits}, {"manyEdits", h.manyEdits},
                      {"fewLoadMs", h.fewLoadMs}, {"manyLoadMs", h.manyLoadMs}};
    if (json) {
        std::printf("%s\n", out.dump(2).c_str());
    } else {
        std::printf("\none page of %zu characters: load after %zu edits %.2f ms, after %zu edits %.2f ms, ratio %.2f\n",
                    h.textLength, h.fewEdits, h.fewLoadMs, h.manyEdits, h.manyLoadMs, h.manyLoadMs / h.fewLoadMs);
    }
    if (!ok) {
        std::fprintf(stderr, "a trace or history shape did not read back whole\n");
        return 1;
    }
    return 0;
}

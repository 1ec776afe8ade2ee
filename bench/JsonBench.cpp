// Reading and writing a server reply of 10,000 to-dos through JSONValue,
// beside nlohmann-json alone on the same bytes.

#include "core/model/values/JSONValue.h"
#include "core/model/records/TaskRecord.h"
#include "bench/RatioReporter.h"
#include "platform/process/SmallBlocks.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

namespace {

// Times parsing, writing and the two together, through JSONValue and through nlohmann-json, plus a
// longer path through TaskRecord that main() pairs with nothing. Each benchmark takes its bytes
// from reply() before its loop, so making them is not timed, and calls setBytes() after it, when
// the iteration count is complete.
constexpr int taskCount = 10'000;

QByteArray reply()
{
    // Built on the first call and kept, so all benchmarks read identical bytes. Later calls return
    // a QByteArray that shares the same data.
    static const QByteArray bytes = [] {
        tf::JSONValue::Array objects;
        objects.reserve(taskCount);
        for (int i = 0; i < taskCount; ++i) {
            // The fields vary with i so the objects are not all alike. For i = 255 the id holds
            // "0ff", the list id ends in 5 and the base 36 value is "a00073"; as 255 divides by 3
            // it has no date, while i = 28 gets "2024-06-01". The remainder of 28 keeps days
            // within 1 to 28, and the curly quotes and é put multi-byte UTF-8 into every title.
            tf::TaskRecord t(QStringLiteral("0190f3a2-7c4e-7%1-8abc-0123456789ab").arg(i, 3, 16, QLatin1Char('0')),
                i + 1, QStringLiteral("0190f3a2-0000-7000-8000-00000000000%1").arg(i % 10),
                QStringLiteral("To-do number %1 with a few words, “quotes” and é").arg(i),
                QStringLiteral("a%1").arg(i, 5, 36, QLatin1Char('0')), i % 7 == 0,
                i % 3 ? std::optional<QString>(QStringLiteral("2024-06-%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0')))
                      : std::nullopt,
                std::nullopt, std::nullopt, i % 5 == 0, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                QStringLiteral("0190f3a2-1111-7000-8000-000000000001"));
            t.createdAt = QStringLiteral("2024-06-01T12:34:56.789Z");
            t.updatedAt = QStringLiteral("2024-06-02T08:00:00Z");
            objects.push_back(tf::JSONValue(t.json()));
        }
        return tf::JSONValue::object({{"objects", tf::JSONValue(std::move(objects))}, {"revision", 42}}).serialize();
    }();
    return bytes;
}

void setBytes(benchmark::State& state, const QByteArray& bytes)
{
    // Counts the reply's size once per iteration, also for the round trips, which both read and
    // write it, so their rates compare with the others by time alone.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
    state.counters["objects"] = taskCount;
}

void JSONValueParse(benchmark::State& state)
{
    const QByteArray bytes = reply();
    // The parsed value is a temporary that dies within the turn, so freeing the tree is timed as
    // well, as it is in NlohmannParse.
    for (auto _ : state)
        benchmark::DoNotOptimize(tf::JSONValue::parse(bytes));
    setBytes(state, bytes);
}
BENCHMARK(JSONValueParse)->Unit(benchmark::kMillisecond);

void JSONValueSerialize(benchmark::State& state)
{
    const QByteArray bytes = reply();
    // Parsed once outside the loop, so only the writing is timed.
    const tf::JSONValue value = tf::JSONValue::parse(bytes);
    for (auto _ : state)
        benchmark::DoNotOptimize(value.serialize());
    setBytes(state, bytes);
}
BENCHMARK(JSONValueSerialize)->Unit(benchmark::kMillisecond);

void JSONValueRoundTrip(benchmark::State& state)
{
    const QByteArray bytes = reply();
    for (auto _ : state)
        benchmark::DoNotOptimize(tf::JSONValue::parse(bytes).serialize());
    setBytes(state, bytes);
}
BENCHMARK(JSONValueRoundTrip)->Unit(benchmark::kMillisecond);

// The whole path a walk takes: bytes → values → records → JSON objects → bytes.
void TaskRecordsRoundTrip(benchmark::State& state)
{
    const QByteArray bytes = reply();
    for (auto _ : state) {
        const tf::JSONValue value = tf::JSONValue::parse(bytes);
        tf::JSONValue::Array out;
        out.reserve(taskCount);
        // Both pointers are followed unchecked, since reply() always writes an "objects" array.
        // What is written back is that bare array, without the object around it or its revision.
        for (const tf::JSONValue& object : *value.find(QStringLiteral("objects"))->arrayValue())
            out.push_back(tf::JSONValue(tf::TaskRecord::decode(object).json()));
        benchmark::DoNotOptimize(tf::JSONValue(std::move(out)).serialize());
    }
    setBytes(state, bytes);
}
BENCHMARK(TaskRecordsRoundTrip)->Unit(benchmark::kMillisecond);

void NlohmannParse(benchmark::State& state)
{
    const QByteArray bytes = reply();
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::json::parse(bytes.cbegin(), bytes.cend()));
    setBytes(state, bytes);
}
BENCHMARK(NlohmannParse)->Unit(benchmark::kMillisecond);

void NlohmannSerialize(benchmark::State& state)
{
    const QByteArray bytes = reply();
    // These bytes were written by JSONValue, so both libraries start from the same document.
    const nlohmann::json value = nlohmann::json::parse(bytes.cbegin(), bytes.cend());
    for (auto _ : state)
        benchmark::DoNotOptimize(value.dump());
    setBytes(state, bytes);
}
BENCHMARK(NlohmannSerialize)->Unit(benchmark::kMillisecond);

void NlohmannRoundTrip(benchmark::State& state)
{
    const QByteArray bytes = reply();
    // With no indent given, dump() writes compact JSON, with no line breaks or padding to add to
    // the work.
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::json::parse(bytes.cbegin(), bytes.cend()).dump());
    setBytes(state, bytes);
}
BENCHMARK(NlohmannRoundTrip)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The heap as the program sets it.
    tf::freeSmallBlocksAtOnce();
    // Each row names the JSONValue benchmark first and its nlohmann-json counterpart second, as in
    // the title. The names must match the registered functions.
    tf::bench::RatioReporter reporter("JSONValue / nlohmann-json alone (same bytes)",
        {{"parse", "JSONValueParse", "NlohmannParse"}, {"write", "JSONValueSerialize", "NlohmannSerialize"},
            {"round trip", "JSONValueRoundTrip", "NlohmannRoundTrip"}});
    return tf::bench::runWithRatios(argc, argv, reporter);
}

// Prints CrdtBench beside Yjs, Automerge and Loro on the same traces, in the same run, with
// every ratio (ours / theirs).
//   node compare.js <path to CrdtBench> [trace-dir]
// Run from anywhere; trace-dir defaults to ../../../shared/bench-data. The generated trace of
// source code (long pastes and range deletes) is written by CrdtBench and replayed beside the
// traces of the folder by all four engines.
import { execFileSync } from "node:child_process";
import { mkdtempSync, readdirSync, rmSync, symlinkSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { runAll } from "./replay.js";

const here = dirname(fileURLToPath(import.meta.url));
const [benchPath, dirArg] = process.argv.slice(2);
if (!benchPath) {
  console.error("usage: node compare.js <path to CrdtBench> [trace-dir]");
  process.exit(2);
}
const shared = resolve(dirArg ?? join(here, "../../../shared/bench-data"));
const bench = resolve(benchPath);
const dir = mkdtempSync(join(tmpdir(), "crdt-traces-"));
for (const f of readdirSync(shared).filter((f) => f.endsWith(".json.gz"))) {
  symlinkSync(join(shared, f), join(dir, f));
}
execFileSync(bench, ["--source-trace", join(dir, "source-code.json.gz")]);

let ours;
try {
  ours = JSON.parse(execFileSync(bench, [dir, "--json"], { maxBuffer: 1 << 24 }).toString());
} catch (e) {
  // A history shape or trace that does not read back whole fails the run.
  console.error(e.stderr?.toString() ?? e.message);
  process.exit(1);
}
// Timings taken as the fastest and the median of the same number of runs, flattened.
const flat = (r) => ({
  ...r,
  txnLoadMs: r.txnLoad.best,
  txnLoadMedianMs: r.txnLoad.median,
  txnLoadEditSaveMs: r.txnLoadEditSave.best,
  txnLoadEditSaveMedianMs: r.txnLoadEditSave.median,
});
ours.traces = ours.traces.map(flat);
const theirs = runAll(dir).map(flat);
rmSync(dir, { recursive: true });
const engines = ["yjs", "automerge", "loro"];

const metrics = [
  ["replay ms", "replayMs"],
  ["replay peak MiB", "replayPeakMiB"],
  ["document MiB", "heapMiB"],
  ["each: replay ms", "txnReplayMs"],
  ["each: peak MiB", "txnPeakMiB"],
  ["each: doc MiB", "txnHeapMiB"],
  ["each: saved", "txnSavedBytes"],
  ["save ms", "saveMs"],
  ["saved bytes", "savedBytes"],
  ["load ms", "loadMs"],
  ["load+edit ms", "loadEditMs"],
  ["merge ms", "mergeMs"],
  ["each: load ms", "txnLoadMs"],
  ["  median", "txnLoadMedianMs"],
  ["each: ld+ed+sv", "txnLoadEditSaveMs"],
  ["  median", "txnLoadEditSaveMedianMs"],
  ["live send µs", "sendUs"],
  ["live apply µs", "applyUs"],
  ["update bytes", "updateBytes"],
];
const fmt = (v) => (v >= 1000 ? v.toFixed(0) : v.toFixed(2));
const pad = (s, n) => String(s).padStart(n);
const ratio = (a, b) => (b > 0 ? (a / b).toFixed(2) : "-");
const best = (t, key) => Math.min(...engines.map((e) => t[e][key]));

const goals = [];
for (const o of ours.traces) {
  const t = Object.fromEntries(engines.map((e) => [e, theirs.find((r) => r.trace === o.trace && r.engine === e)]));
  const correct = engines.map((e) => `${e} ${t[e].correct && t[e].txnCorrect}`).join(", ");
  console.log(`\n${o.trace} (${o.patches} patches; correct: ours ${o.correct}, ${correct})`);
  console.log(
    "".padEnd(16) + pad("ours", 11) + engines.map((e) => pad(e, 11)).join("") + engines.map((e) => pad(`/${e}`, 11)).join(""),
  );
  for (const [label, key] of metrics) {
    console.log(
      label.padEnd(16) + pad(fmt(o[key]), 11) + engines.map((e) => pad(fmt(t[e][key]), 11)).join("") +
        engines.map((e) => pad(ratio(o[key], t[e][key]), 11)).join(""),
    );
  }
  const vs = (key) => ratio(o[key], best(t, key));
  goals.push({
    trace: o.trace,
    replay: vs("replayMs"),
    "each: replay": vs("txnReplayMs"),
    "each: load": vs("txnLoadMs"),
    "each: load+edit+save": vs("txnLoadEditSaveMs"),
    "live send": vs("sendUs"),
    "live apply": vs("applyUs"),
    "update bytes": vs("updateBytes"),
    "each: saved": vs("txnSavedBytes"),
    heap: vs("heapMiB"),
    "each: heap": vs("txnHeapMiB"),
  });
}
console.log(
  "\nOurs ÷ the best peer (fastest, smallest), both timed the same way: load and load+edit+save the fastest of " +
    "20 warm runs, live keystrokes the mean of 499 after a first. Goals: each: load+edit+save ≤ 2, each: load ≤ 1, " +
    "update bytes ≤ 1.5, each: heap ≤ 1, replay and live apply < 0.5, each: saved ≤ 0.7:",
);
console.table(goals);
console.log(
  "changesSince of no heads on a loaded copy of the body saved one committed change a transaction (ours, ms): " +
    ours.traces.map((o) => `${o.trace} ${fmt(o.txnSinceNone.best)}`).join(", "),
);
const g = ours.growth;
console.log(
  "\nA page typed one committed keystroke at a time, load+edit+save (ours): " +
    g.map((x) => `${x.changes} changes ${fmt(x.best)} ms`).join(", ") +
    `; cost a change at ${g[g.length - 1].changes} ÷ at ${g[0].changes}: ${fmt(ours.growthRatio)} (goal: at most 1, linear)`,
);
console.log(
  `A hostile body of 250,000 one-character runs (${ours.hostile.bytes} bytes): load ${fmt(ours.hostile.loadMs)} ms, ` +
    `load+edit+save ${fmt(ours.hostile.loadEditSaveMs)} ms`,
);

console.log("\nSave, load, heads, edit, save of the history shapes (ours; a fault fails the run):");
for (const s of ours.shapes) {
  console.log(`  ${s.shape.padEnd(60)} ${pad(fmt(s.ms), 9)} ms  ${s.fault || "ok"}`);
}
const since = ours.changesSince;
console.log(
  "\nchangesSince of one keystroke after the first: " +
    since.map((c) => `${c.changes} changes ${fmt(c.micros)} µs (the first ${fmt(c.firstMs)} ms)`).join(", ") +
    `; 100,000 ÷ 1,000: ${ratio(since[since.length - 1].micros, since[0].micros)} (goal: a small factor)`,
);
const h = ours.history;
console.log(
  `\nOpening one page of ${h.textLength} characters: after ${h.fewEdits} edits ${fmt(h.fewLoadMs)} ms, ` +
    `after ${h.manyEdits} edits ${fmt(h.manyLoadMs)} ms: ratio ${ratio(h.manyLoadMs, h.fewLoadMs)}`,
);
console.log("\nPeak memory: ours is the heap's growth, theirs the growth of the resident set.");
console.log("Document MiB: ours is the heap the document holds, theirs the heap (and WebAssembly memory) it holds.");
console.log("each: the replay with one committed (hashed, for ours and Automerge) change a transaction.");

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
const theirs = runAll(dir);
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
  goals.push({
    trace: o.trace,
    "replay ÷ Yjs": ratio(o.replayMs, t.yjs.replayMs),
    "each: replay ÷ best": ratio(o.txnReplayMs, best(t, "txnReplayMs")),
    "saved ÷ Automerge": ratio(o.savedBytes, t.automerge.savedBytes),
    "load+edit ÷ fastest": ratio(o.loadEditMs, best(t, "loadEditMs")),
    "heap ÷ best": ratio(o.heapMiB, best(t, "heapMiB")),
    "each: heap ÷ best": ratio(o.txnHeapMiB, best(t, "txnHeapMiB")),
  });
}
console.log(
  "\nThe ratios the engine is held to (goal: replay ≤ 0.1, each: replay ≤ 0.2, saved ≤ 0.7, load+edit ≤ 1, heap ≤ 1):",
);
console.table(goals);

console.log("\nSave, load, heads, edit, save of the history shapes (ours; a fault fails the run):");
for (const s of ours.shapes) {
  console.log(`  ${s.shape.padEnd(60)} ${pad(fmt(s.ms), 9)} ms  ${s.fault || "ok"}`);
}
const since = ours.changesSince;
console.log(
  "\nchangesSince of one keystroke: " + since.map((c) => `${c.changes} changes ${fmt(c.micros)} µs`).join(", ") +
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

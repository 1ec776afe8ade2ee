// Prints CrdtBench beside Yjs, Automerge and Loro on the same traces, in the same run, with
// every ratio (ours / theirs).
//   node compare.js <path to CrdtBench> [trace-dir]
// Run from anywhere; trace-dir defaults to ../../../shared/bench-data.
import { execFileSync } from "node:child_process";
import { join, dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { runAll } from "./replay.js";

const here = dirname(fileURLToPath(import.meta.url));
const [benchPath, dirArg] = process.argv.slice(2);
if (!benchPath) {
  console.error("usage: node compare.js <path to CrdtBench> [trace-dir]");
  process.exit(2);
}
const dir = resolve(dirArg ?? join(here, "../../../shared/bench-data"));

const ours = JSON.parse(execFileSync(resolve(benchPath), [dir, "--json"], { maxBuffer: 1 << 24 }).toString());
const theirs = runAll(dir);
const engines = ["yjs", "automerge", "loro"];

const metrics = [
  ["replay ms", "replayMs"],
  ["replay peak MiB", "replayPeakMiB"],
  ["document MiB", "heapMiB"],
  ["save ms", "saveMs"],
  ["saved bytes", "savedBytes"],
  ["load ms", "loadMs"],
  ["merge ms", "mergeMs"],
];
const fmt = (v) => (v >= 1000 ? v.toFixed(0) : v.toFixed(2));
const pad = (s, n) => String(s).padStart(n);
const ratio = (a, b) => (b > 0 ? (a / b).toFixed(2) : "-");

const goals = [];
for (const o of ours.traces) {
  const t = Object.fromEntries(engines.map((e) => [e, theirs.find((r) => r.trace === o.trace && r.engine === e)]));
  const correct = engines.map((e) => `${e} ${t[e].correct}`).join(", ");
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
    "saved ÷ Automerge": ratio(o.savedBytes, t.automerge.savedBytes),
    "load ÷ Loro": ratio(o.loadMs, t.loro.loadMs),
    "document heap ÷ Yjs heap": ratio(o.heapMiB, t.yjs.heapMiB),
  });
}
console.log("\nThe ratios the engine is held to (goal: replay ≤ 0.1, saved ≤ 0.7, load ≤ 1, heap ≤ 1):");
console.table(goals);
if (ours.history) {
  const h = ours.history;
  console.log(
    `\nOpening one page of ${h.textLength} characters: after ${h.fewEdits} edits ${fmt(h.fewLoadMs)} ms, ` +
      `after ${h.manyEdits} edits ${fmt(h.manyLoadMs)} ms: ratio ${ratio(h.manyLoadMs, h.fewLoadMs)} (goal ≤ 2)`,
  );
}
console.log("\nPeak memory: ours is the heap's growth, theirs the growth of the resident set.");
console.log("Document MiB: ours is the heap the document holds, theirs the heap (and WebAssembly memory) it holds.");

// Prints CrdtBench beside Yjs and Automerge on the same traces, with ratios (ours / theirs).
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

const ours = JSON.parse(execFileSync(resolve(benchPath), [dir, "--json"]).toString());
const theirs = runAll(dir);

const metrics = [
  ["replay ms", "replayMs"],
  ["replay peak MiB", "replayPeakMiB"],
  ["save ms", "saveMs"],
  ["saved bytes", "savedBytes"],
  ["load ms", "loadMs"],
  ["merge ms", "mergeMs"],
];
const fmt = (v) => (v >= 1000 ? v.toFixed(0) : v.toFixed(2));
const pad = (s, n) => String(s).padStart(n);

for (const o of ours) {
  const y = theirs.find((r) => r.trace === o.trace && r.engine === "yjs");
  const a = theirs.find((r) => r.trace === o.trace && r.engine === "automerge");
  console.log(`\n${o.trace} (${o.patches} patches; correct: ours ${o.correct}, yjs ${y.correct}, automerge ${a.correct})`);
  console.log(`${"".padEnd(16)}${pad("ours", 12)}${pad("yjs", 12)}${pad("automerge", 12)}${pad("ours/yjs", 10)}${pad("ours/am", 10)}`);
  for (const [label, key] of metrics) {
    console.log(
      `${label.padEnd(16)}${pad(fmt(o[key]), 12)}${pad(fmt(y[key]), 12)}${pad(fmt(a[key]), 12)}` +
        `${pad((o[key] / y[key]).toFixed(2), 10)}${pad((o[key] / a[key]).toFixed(2), 10)}`,
    );
  }
}
console.log("\nPeak memory: ours is the heap's growth, theirs the growth of the resident set.");

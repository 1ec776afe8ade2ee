// Replays the editing traces through Yjs, Automerge and Loro: the same phases as CrdtBench
// (replay as one transaction and as one committed transaction each, save, load, load with the
// first committed edit, merge of two copies diverged halfway).
//   node replay.js [--json] [trace-dir]      (trace-dir defaults to ../../../shared/bench-data)
// Each engine, trace and replay runs in a child process of its own, so that its peak memory
// (growth of the resident set) is its own. heapMiB is what the replayed document keeps:
// the growth of the JavaScript heap plus memory outside it (WebAssembly), after a full
// collection, with the parsed trace already counted in the baseline. Load times are the
// fastest of twenty runs, as CrdtBench takes them; on the body saved one committed transaction
// each, the fastest and the median of twenty loads, and of twenty loads with one committed
// edit and a save, and live keystrokes sent and applied one by one.
import { execFileSync } from "node:child_process";
import { readdirSync, readFileSync } from "node:fs";
import { join, basename, dirname } from "node:path";
import { fileURLToPath } from "node:url";
import { gunzipSync } from "node:zlib";
import * as Y from "yjs";
import * as Automerge from "@automerge/automerge";
import { LoroDoc } from "loro-crdt";

const here = dirname(fileURLToPath(import.meta.url));

function readTrace(file) {
  const trace = JSON.parse(gunzipSync(readFileSync(file)).toString("utf8"));
  // Positions count code points; both libraries count UTF-16 units, equal for these traces.
  for (const txn of trace.txns) {
    for (const [, , ins] of txn.patches) {
      if (/[\u{10000}-\u{10FFFF}]/u.test(ins)) {
        throw new Error(`${file}: characters outside the BMP are not handled`);
      }
    }
  }
  return trace;
}

// Yjs and Loro texts take deletes and inserts as two calls.
function patch(text, patches) {
  for (const [pos, del, ins] of patches) {
    if (del > 0) text.delete(pos, del);
    if (ins.length > 0) text.insert(pos, ins);
  }
}

const engines = {
  yjs: {
    create: () => {
      const doc = new Y.Doc();
      return { doc, text: doc.getText("text") };
    },
    // One transaction for the whole replay, as the C++ engine makes one change.
    replay(state, txns) {
      state.doc.transact(() => {
        for (const txn of txns) patch(state.text, txn.patches);
      });
      return state;
    },
    replayEach(state, txns) {
      for (const txn of txns) state.doc.transact(() => patch(state.text, txn.patches));
      return state;
    },
    edit(state, pos, ins) {
      state.doc.transact(() => state.text.insert(pos, ins));
    },
    read: (state) => state.text.toString(),
    // The update a transaction emits is what Yjs sends live (an update since a state vector
    // carries every deletion of the document besides).
    mark(state) {
      const updates = [];
      const listener = (update) => updates.push(update);
      state.doc.on("update", listener);
      return { updates, listener };
    },
    since(state, mark) {
      state.doc.off("update", mark.listener);
      return mark.updates.length === 1 ? mark.updates[0] : Y.mergeUpdates(mark.updates);
    },
    apply(state, update) {
      Y.applyUpdate(state.doc, update);
    },
    save: (state) => Y.encodeStateAsUpdate(state.doc),
    load(bytes) {
      const doc = new Y.Doc();
      Y.applyUpdate(doc, bytes);
      return { doc, text: doc.getText("text") };
    },
    merge(a, b) {
      Y.applyUpdate(a.doc, Y.encodeStateAsUpdate(b.doc, Y.encodeStateVector(a.doc)));
      return a;
    },
  },
  automerge: {
    create: () => ({ doc: Automerge.from({ text: "" }) }),
    replay(state, txns) {
      state.doc = Automerge.change(state.doc, (d) => {
        for (const txn of txns) {
          for (const [pos, del, ins] of txn.patches) {
            Automerge.splice(d, ["text"], pos, del, ins);
          }
        }
      });
      return state;
    },
    replayEach(state, txns) {
      for (const txn of txns) {
        state.doc = Automerge.change(state.doc, (d) => {
          for (const [pos, del, ins] of txn.patches) {
            Automerge.splice(d, ["text"], pos, del, ins);
          }
        });
      }
      return state;
    },
    edit(state, pos, ins) {
      state.doc = Automerge.change(state.doc, (d) => Automerge.splice(d, ["text"], pos, 0, ins));
    },
    read: (state) => state.doc.text,
    mark: (state) => Automerge.getHeads(state.doc),
    since: (state, mark) => Automerge.saveSince(state.doc, mark),
    apply(state, update) {
      state.doc = Automerge.loadIncremental(state.doc, update);
    },
    save: (state) => Automerge.save(state.doc),
    load: (bytes) => ({ doc: Automerge.load(bytes) }),
    merge(a, b) {
      a.doc = Automerge.merge(a.doc, b.doc);
      return a;
    },
  },
  loro: {
    create: () => {
      const doc = new LoroDoc();
      return { doc, text: doc.getText("text") };
    },
    // One commit for the whole replay.
    replay(state, txns) {
      for (const txn of txns) patch(state.text, txn.patches);
      state.doc.commit();
      return state;
    },
    replayEach(state, txns) {
      for (const txn of txns) {
        patch(state.text, txn.patches);
        state.doc.commit();
      }
      return state;
    },
    edit(state, pos, ins) {
      state.text.insert(pos, ins);
      state.doc.commit();
    },
    read: (state) => state.text.toString(),
    mark: (state) => state.doc.oplogVersion(),
    since: (state, mark) => state.doc.export({ mode: "update", from: mark }),
    apply(state, update) {
      state.doc.import(update);
    },
    save: (state) => state.doc.export({ mode: "snapshot" }),
    load(bytes) {
      const doc = LoroDoc.fromSnapshot(bytes);
      return { doc, text: doc.getText("text") };
    },
    merge(a, b) {
      a.doc.import(b.doc.export({ mode: "update", from: a.doc.oplogVersion() }));
      return a;
    },
  },
};

function heldBytes() {
  // Buffers outside the heap are freed a collection after their owners.
  for (let i = 0; i < 3; ++i) globalThis.gc();
  const m = process.memoryUsage();
  return m.heapUsed + m.external;
}

function timed(fn) {
  const start = process.hrtime.bigint();
  const value = fn();
  return [value, Number(process.hrtime.bigint() - start) / 1e6];
}

// Loads are the fastest of this many, as CrdtBench takes them.
const loads = 20;

function bestOf(runs, fn) {
  let best = Infinity;
  let value;
  for (let i = 0; i < runs; ++i) {
    const [v, ms] = timed(fn);
    value = v;
    best = Math.min(best, ms);
  }
  return [value, best];
}

// The fastest and the median of runs of fn, in milliseconds, as CrdtBench takes them.
function timing(runs, fn) {
  const ms = [];
  for (let i = 0; i < runs; ++i) ms.push(timed(fn)[1]);
  ms.sort((a, b) => a - b);
  return { best: ms[0], median: ms[Math.floor(ms.length / 2)] };
}

// Keystrokes typed one after the other in the middle of the text, each committed and sent as
// the update since the state before it to a loaded copy that applies it; the first, which
// warms the copy up, is left out, as CrdtBench does.
const keystrokes = 500;

function live(engine, doc, bytes) {
  const receiver = engine.load(bytes);
  const at = Math.floor(engine.read(doc).length / 2);
  let send = 0, apply = 0, size = 0;
  for (let i = 0; i < keystrokes; ++i) {
    const [update, sent] = timed(() => {
      const mark = engine.mark(doc);
      engine.edit(doc, at + i, "k");
      return engine.since(doc, mark);
    });
    const [, applied] = timed(() => engine.apply(receiver, update));
    if (i > 0) {
      send += sent;
      apply += applied;
      size += update.length;
    }
  }
  const n = keystrokes - 1;
  return { sendUs: (1000 * send) / n, applyUs: (1000 * apply) / n, updateBytes: size / n,
           liveCorrect: engine.read(receiver) === engine.read(doc) };
}

// The replay (one transaction, or with each, one committed transaction each), with the
// memory it took and keeps.
function measuredReplay(engine, trace, each) {
  const baseHeld = heldBytes();
  const baseKiB = process.resourceUsage().maxRSS;
  const [doc, ms] = timed(() => (each ? engine.replayEach : engine.replay)(engine.create(), trace.txns));
  const peakMiB = (process.resourceUsage().maxRSS - baseKiB) / 1024;
  const heapMiB = (heldBytes() - baseHeld) / (1024 * 1024);
  return { doc, ms, peakMiB, heapMiB, correct: engine.read(doc) === trace.endContent };
}

function runChild(engineName, file, phase) {
  const engine = engines[engineName];
  const trace = readTrace(file);
  const name = basename(file).replace(/\.json\.gz$/, "");
  if (phase === "each") {
    const r = measuredReplay(engine, trace, true);
    const bytes = engine.save(r.doc);
    let loadedText;
    const txnLoad = timing(loads, () => {
      loadedText = engine.read(engine.load(bytes));
    });
    // Open the page, type a character in the middle, save: as CrdtBench's loadEditSave.
    const txnLoadEditSave = timing(loads, () => {
      const loaded = engine.load(bytes);
      engine.edit(loaded, Math.floor(engine.read(loaded).length / 2), "x");
      engine.save(loaded);
    });
    const l = live(engine, r.doc, bytes);
    return { txnReplayMs: r.ms, txnPeakMiB: r.peakMiB, txnHeapMiB: r.heapMiB, txnSavedBytes: bytes.length,
             txnLoad, txnLoadEditSave, sendUs: l.sendUs, applyUs: l.applyUs, updateBytes: l.updateBytes,
             txnCorrect: r.correct && loadedText === trace.endContent && l.liveCorrect };
  }
  const r = measuredReplay(engine, trace, false);
  const [bytes, saveMs] = timed(() => engine.save(r.doc));
  const [loadedText, loadMs] = bestOf(loads, () => engine.read(engine.load(bytes)));
  const [, loadEditMs] = bestOf(loads, () => {
    const loaded = engine.load(bytes);
    engine.edit(loaded, Math.floor(engine.read(loaded).length / 2), "x");
  });
  const half = Math.floor(trace.txns.length / 2);
  const a = engine.replay(engine.create(), trace.txns.slice(0, half));
  const b = engine.load(engine.save(a));
  engine.replay(a, trace.txns.slice(half));
  engine.replay(b, trace.txns.slice(half));
  const [, mergeMs] = timed(() => engine.merge(a, b));
  return {
    engine: engineName,
    trace: name,
    patches: trace.txns.reduce((n, t) => n + t.patches.length, 0),
    replayMs: r.ms,
    replayPeakMiB: r.peakMiB,
    heapMiB: r.heapMiB,
    saveMs,
    savedBytes: bytes.length,
    loadMs,
    loadEditMs,
    mergeMs,
    correct: r.correct && loadedText === trace.endContent,
  };
}

export function runAll(dir) {
  const files = readdirSync(dir).filter((f) => f.endsWith(".json.gz")).sort().map((f) => join(dir, f));
  const child = (engineName, file, phase) => {
    const args = ["--expose-gc", join(here, "replay.js"), "--child", engineName, file, phase];
    return JSON.parse(execFileSync(process.execPath, args, { maxBuffer: 1 << 20 }).toString());
  };
  const results = [];
  for (const file of files) {
    for (const engineName of Object.keys(engines)) {
      results.push({ ...child(engineName, file, "one"), ...child(engineName, file, "each") });
    }
  }
  return results;
}

const isMain = process.argv[1] && fileURLToPath(import.meta.url) === process.argv[1];
if (isMain) {
  const args = process.argv.slice(2);
  if (args[0] === "--child") {
    process.stdout.write(JSON.stringify(runChild(args[1], args[2], args[3])));
  } else {
    const json = args.includes("--json");
    const dir = args.find((a) => !a.startsWith("--")) ?? join(here, "../../../shared/bench-data");
    const results = runAll(dir);
    if (json) {
      console.log(JSON.stringify(results, null, 2));
    } else {
      console.table(results);
    }
  }
}

// SPDX-License-Identifier: Apache-2.0
// The network view's report, away from the page's thread. An inventory (and
// its traffic) comes as bytes, as a file holds them, with its name; back come two messages: first the
// configurations with the kind and calls of every ordered pair of them (or,
// above the most the page draws, only how many there are), then, after the
// change search, the names that lose most and the changes. The page ends
// this worker to stop a report, and starts another after a failure.
import { answerText, withPieces } from "./heap.js";
import createTfo from "./tfo.js";

const ready = createTfo();

const answerOf = (tfo, at) => JSON.parse(answerText(tfo, at));

// inventory and traffic: {bytes, name}, the name the one its messages give it.
self.onmessage = async ({ data: { inventory, traffic, limit } }) => {
  let tfo;
  try {
    tfo = await ready;
  } catch (error) {
    self.postMessage({ failed: `the report could not be loaded (${error.message ?? error})` });
    return;
  }
  try {
    const started = performance.now();
    const encoder = new TextEncoder();
    const run = (call) => withPieces(tfo, [inventory.bytes, traffic.bytes, encoder.encode(inventory.name),
      encoder.encode(traffic.name)], call);
    const grid = answerOf(tfo, run((...bytes) => tfo._tfoweb_network_grid(...bytes)));
    const count = grid.distinct * grid.distinct;
    // The heap may have grown in the call: its views are taken afresh.
    const cells = grid.drawn ? tfo.HEAPU8.slice(tfo._tfoweb_network_cells(), tfo._tfoweb_network_cells() + count)
      : new Uint8Array(0);
    const callsAt = tfo._tfoweb_network_calls() / 8;
    const calls = grid.drawn ? tfo.HEAPF64.slice(callsAt, callsAt + count) : new Float64Array(0);
    self.postMessage({ grid, cells, calls, took: performance.now() - started }, [cells.buffer, calls.buffer]);
    if (!grid.drawn) return;
    const { records } = answerOf(tfo, run((...bytes) => tfo._tfoweb_network_changes(...bytes, limit)));
    self.postMessage({ records, took: performance.now() - started });
  } catch (error) {
    self.postMessage({ failed: `the report failed (${error.message ?? error})` });
  }
};

// SPDX-License-Identifier: Apache-2.0
// The network view's report, away from the page's thread. An inventory (and
// its traffic) comes as bytes, as a file holds them, with its name; back come two messages: first the
// configurations with the kind and calls of every ordered pair of them (or,
// above the most the page draws, only how many there are), then, after the
// change search, the names that lose most and the changes. The page ends
// this worker to stop a report, and starts another after a failure.
import createTfo from "./tfo.js";

const ready = createTfo();

// Copies the pieces into the module's memory, one after the other, for
// the call with their sizes, and frees them after.
function withPieces(tfo, pieces, call) {
  const size = pieces.reduce((sum, piece) => sum + piece.length, 0);
  const at = tfo._malloc(Math.max(1, size));
  try {
    let place = at;
    for (const piece of pieces) {
      tfo.HEAPU8.set(piece, place);
      place += piece.length;
    }
    return call(at, ...pieces.map((piece) => piece.length));
  } finally {
    tfo._free(at);
  }
}

const answerOf = (tfo, at) => JSON.parse(new TextDecoder().decode(
  tfo.HEAPU8.subarray(at, at + tfo._tfoweb_answer_size())));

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

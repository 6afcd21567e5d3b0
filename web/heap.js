// SPDX-License-Identifier: Apache-2.0
// Bytes into the library's memory for one call, and its answer out: the
// page's thread and the network's worker call the library through these.
const decoder = new TextDecoder();

// Copies the pieces into the module's memory, one after the other, for the
// call with their sizes, and frees them after.
export function withPieces(module, pieces, call) {
  const size = pieces.reduce((sum, piece) => sum + piece.length, 0);
  const at = module._malloc(Math.max(1, size));
  try {
    let place = at;
    for (const piece of pieces) {
      module.HEAPU8.set(piece, place);
      place += piece.length;
    }
    return call(at, ...pieces.map((piece) => piece.length));
  } finally {
    module._free(at);
  }
}

// The text of the answer the call wrote at `at`.
export const answerText = (module, at) =>
  decoder.decode(module.HEAPU8.subarray(at, at + module._tfoweb_answer_size()));

// SPDX-License-Identifier: Apache-2.0
// The tfo library compiled to WebAssembly, as the page's views call it:
// lines and scripts go in as bytes with their size, answers come out as the
// bytes the library wrote, their fields named as the records name them. The
// codec types, the modes' names, the kinds of verdict and of line, the set
// notation and what a side accepts all come from here; nothing of them is
// written again in the page.
import { answerText, withPieces } from "./heap.js";
import createTfo from "./tfo.js";

export const encoder = new TextEncoder();
export const decoder = new TextDecoder();

function bind(module) {
  const answer = (at) => answerText(module, at);
  const withBytes = (bytes, call) => withPieces(module, [bytes], call);
  const withKeywords = (words, call) => withBytes(encoder.encode(`${words.join("\0")}\0`), (at) =>
    call(...words.map((w, i) => at + words.slice(0, i).reduce((size, v) => size + v.length + 1, 0))));
  return {
    decide: (bytes) => answer(withBytes(bytes, module._tfoweb_decide)),
    suggest: (bytes) => answer(withBytes(bytes, module._tfoweb_suggest)),
    kinds: () => answer(module._tfoweb_kinds()),
    lineKinds: () => answer(module._tfoweb_line_kinds()),
    types: () => answer(module._tfoweb_types()),
    modes: () => answer(module._tfoweb_modes()),
    setNotation: (set) => answer(module._tfoweb_set_notation(set, 0)),
    sideRules: (type) => answer(withKeywords([type], module._tfoweb_side_rules)),
    matrix: (local, distant) => answer(withKeywords([local, distant], module._tfoweb_matrix)),
    matrixCsv: (local, distant) => answer(withKeywords([local, distant], module._tfoweb_matrix_csv)),
    networkLine: (local, distant) => answer(withKeywords([local, distant], module._tfoweb_network_line)),
  };
}

// The library's calls, and what the page learns of it once at the start.
export class Library {
  #calls;
  #rules = new Map();

  constructor(module) {
    this.#calls = bind(module);
    this.kinds = JSON.parse(this.#calls.kinds());  // [{id, words, symbol}], best first
    this.lineKinds = JSON.parse(this.#calls.lineKinds());  // [{id, words}], in the order of a run's codes
    this.types = JSON.parse(this.#calls.types());
    ({ amr: this.amrModes, wb: this.wbModes } = JSON.parse(this.#calls.modes()));
  }

  // A module that failed is dropped for a new one.
  async restart() {
    this.#calls = bind(await createTfo());
    this.#rules.clear();
  }

  decide(bytes) { return JSON.parse(this.#calls.decide(bytes)); }
  suggest(bytes) { return JSON.parse(this.#calls.suggest(bytes)); }
  setText(set) { return this.#calls.setNotation(set); }
  matrix(local, distant) { return JSON.parse(this.#calls.matrix(local, distant)); }
  matrixCsv(local, distant) { return this.#calls.matrixCsv(local, distant); }
  // The console line of a network's pair of configurations ("FR_AMR 12"
  // and "HR_AMR 10"), as tfo --network makes it; "" where none gives it.
  networkLine(local, distant) { return this.#calls.networkLine(local, distant); }
  kind(id) { return this.kinds.find((k) => k.id === id); }
  lineKind(id) { return this.lineKinds.find((k) => k.id === id); }

  // What the console accepts for a side of the type: {numbers, explicit,
  // largestMacs, modes, family}.
  rules(type) {
    if (!this.#rules.has(type)) this.#rules.set(type, JSON.parse(this.#calls.sideRules(type)));
    return this.#rules.get(type);
  }
}

export async function loadLibrary() {
  return new Library(await createTfo());
}

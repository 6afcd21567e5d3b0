// SPDX-License-Identifier: Apache-2.0
"use strict";
// The page: both sides of a pair, the console input line they make, and what
// the tfo console answers for that line, decided by the tfo library compiled
// to WebAssembly; the matrix of two types' preferred pairs; a batch view.
// Nothing of the decision, nor of what the console accepts, is written again
// here: the rules of each side and the kinds of verdict come from the library.

const TYPES = ["GSM_FR", "GSM_HR", "GSM_EFR", "FR_AMR", "HR_AMR", "OHR_AMR", "UMTS_AMR",
  "UMTS_AMR_2", "FR_AMR-WB", "OFR_AMR-WB", "OHR_AMR-WB", "UMTS_AMR-WB"];
const AMR_MODES = ["12.2", "10.2", "7.95", "7.40", "6.70", "5.90", "5.15", "4.75"];
const WB_MODES = ["23.85", "15.85", "12.65", "8.85", "6.60"];
const VIEWS = ["configurator", "matrix", "batch"];

const byId = (id) => document.getElementById(id);
const modeCount = (set) => [...Array(8).keys()].filter((bit) => (set >> bit) & 1).length;

let tfo = null;       // the library's entry points
let kinds = [];       // the four kinds of verdict: id, words, symbol
const rulesOf = new Map();
const state = {
  local: { type: "FR_AMR", given: "preferred", number: 12, acs: 0x95, scs: 0xff, macs: 4, om: true },
  distant: { type: "HR_AMR", given: "preferred", number: 10, acs: 0x15, scs: 0x3f, macs: 3, om: false },
  view: "configurator",
  openedCell: null,   // the matrix cell a pair was opened from
};

// What the console accepts for a side of the type.
function rules(type) {
  if (!rulesOf.has(type)) rulesOf.set(type, JSON.parse(tfo.sideRules(type)));
  return rulesOf.get(type);
}

// ---- The console input line of the page's pair ------------------------------

function setText(set) {
  let text = "";
  for (let bit = 7; bit >= 0; --bit) text += (set >> bit) & 1 ? "x" : "-";
  return text;
}

function sidePart(side) {
  if (side.given === "preferred") return `${side.type} ${side.number}`;
  return `${side.type} ${setText(side.acs)} ${setText(side.scs)} ${side.macs} ${side.om ? "y" : "n"}`;
}

const lineOfPage = () => `${sidePart(state.local)}    ${sidePart(state.distant)}`;

// ---- The two sides ----------------------------------------------------------

function buildSide(name) {
  const id = (what) => `${name}-${what}`;
  const rows = AMR_MODES.map((mode, i) => {
    const bit = 7 - i;
    return `<tr><th scope="row">${mode}</th>
      <td><input type="checkbox" id="${id(`acs-${bit}`)}" aria-label="${name} ACS ${mode}"></td>
      <td><input type="checkbox" id="${id(`scs-${bit}`)}" aria-label="${name} SCS ${mode}"></td></tr>`;
  }).join("");
  byId(name).insertAdjacentHTML("beforeend", `
    <div class="row">
      <label for="${id("type")}">Codec type</label>
      <select id="${id("type")}">${TYPES.map((t) => `<option>${t}</option>`).join("")}</select>
    </div>
    <div class="row" role="radiogroup" aria-label="${name} side given by">
      <label><input type="radio" name="${id("given")}" value="preferred" id="${id("preferred")}">
        Preferred configuration</label>
      <label><input type="radio" name="${id("given")}" value="explicit" id="${id("explicit")}">
        Explicit sets</label>
    </div>
    <div class="row preferred">
      <label for="${id("number")}">Preferred configuration number</label>
      <select id="${id("number")}"></select>
    </div>
    <div class="explicit">
      <p class="note gsm-note" hidden>A GSM side carries no sets: they do not matter.</p>
      <table class="modes">
        <caption>Modes, highest first; the ACS lies within the SCS</caption>
        <thead><tr><th scope="col">Mode</th><th scope="col">ACS</th><th scope="col">SCS</th></tr></thead>
        <tbody>${rows}</tbody>
      </table>
      <div class="row">
        <label for="${id("macs")}">MACS</label>
        <select id="${id("macs")}"></select>
        <label><input type="checkbox" id="${id("om")}"> May be modified (OM y)</label>
      </div>
    </div>`);
  byId(id("type")).addEventListener("change", () => changeType(name, byId(id("type")).value));
  byId(id("preferred")).addEventListener("change", () => changeGiven(name, "preferred"));
  byId(id("explicit")).addEventListener("change", () => changeGiven(name, "explicit"));
  byId(id("number")).addEventListener("change", () => {
    state[name].number = Number(byId(id("number")).value);
    sideChanged(name);
  });
  for (let bit = 0; bit < 8; ++bit) {
    byId(id(`acs-${bit}`)).addEventListener("change", (event) => toggleMode(name, "acs", bit, event.target.checked));
    byId(id(`scs-${bit}`)).addEventListener("change", (event) => toggleMode(name, "scs", bit, event.target.checked));
  }
  byId(id("macs")).addEventListener("change", () => {
    state[name].macs = Number(byId(id("macs")).value);
    sideChanged(name);
  });
  byId(id("om")).addEventListener("change", () => {
    state[name].om = byId(id("om")).checked;
    sideChanged(name);
  });
}

// Keeps an explicit side within what the console accepts for its type: modes
// the type has, an ACS that is not empty and lies within the SCS, and a MACS
// from the ACS's size up to the type's largest.
function fitSide(side) {
  const rule = rules(side.type);
  if (side.given === "explicit" && !rule.explicit) side.given = "preferred";
  if (!rule.numbers.includes(side.number)) side.number = rule.numbers[0];
  if (rule.family === "gsm") return;
  side.acs &= rule.modes;
  side.scs &= rule.modes;
  while (modeCount(side.acs) > rule.largestMacs) side.acs &= side.acs - 1;  // the lowest modes stay
  if (side.acs === 0) side.acs = side.scs & -side.scs || rule.modes & -rule.modes;
  side.scs |= side.acs;
  side.macs = Math.min(Math.max(side.macs, modeCount(side.acs), 1), rule.largestMacs);
}

function changeType(name, type) {
  state[name].type = type;
  fitSide(state[name]);
  sideChanged(name);
}

// Explicit sets start from those of the preferred configuration shown.
function changeGiven(name, given) {
  state[name].given = given;
  fitSide(state[name]);
  sideChanged(name);
}

function toggleMode(name, which, bit, on) {
  const side = state[name];
  const mode = 1 << bit;
  if (on) side[which] |= mode; else side[which] &= ~mode;
  if (which === "acs" && on) side.scs |= mode;  // the ACS lies within the SCS
  fitSide(side);
  sideChanged(name);
}

function sideChanged(name) {
  showSide(name);
  decideLine(lineOfPage(), { push: true });
}

function showSide(name) {
  const side = state[name];
  const rule = rules(side.type);
  const value = (what) => byId(`${name}-${what}`);
  const gsm = rule.family === "gsm";
  value("type").value = side.type;
  value("preferred").checked = side.given === "preferred";
  value("explicit").checked = side.given === "explicit";
  value("explicit").disabled = !rule.explicit;
  value("number").innerHTML = rule.numbers.map((n) => `<option>${n}</option>`).join("");
  value("number").value = String(side.number);
  for (let bit = 0; bit < 8; ++bit) {
    const acs = value(`acs-${bit}`);
    const scs = value(`scs-${bit}`);
    const allowed = ((rule.modes >> bit) & 1) === 1 && !gsm;
    acs.checked = ((side.acs >> bit) & 1) === 1;
    scs.checked = ((side.scs >> bit) & 1) === 1;
    // The last mode of the ACS stays; a full ACS takes no more; a mode of the
    // ACS stays in the SCS.
    acs.disabled = !allowed || (acs.checked ? modeCount(side.acs) === 1
      : modeCount(side.acs) >= rule.largestMacs);
    scs.disabled = !allowed || acs.checked;
  }
  const smallest = Math.max(1, modeCount(side.acs));
  value("macs").innerHTML = [...Array(rule.largestMacs - smallest + 1).keys()]
    .map((i) => `<option>${smallest + i}</option>`).join("");
  value("macs").value = String(side.macs);
  value("macs").disabled = gsm;
  value("om").checked = side.om;
  value("om").disabled = gsm;
  byId(name).querySelector(".gsm-note").hidden = !gsm;
  byId(name).querySelector(".preferred").hidden = side.given !== "preferred";
  byId(name).querySelector(".explicit").hidden = side.given !== "explicit";
}

// ---- The console's answer -----------------------------------------------------

function buildResultTable(answer) {
  const names = answer.wideband ? WB_MODES : AMR_MODES;
  const columns = [
    ["Local SCS", answer.local.scs], ["Local ACS", answer.local.acs],
    ['<abbr title="immediate ACS: the modes TFO starts on">iACS</abbr>', answer.iACS, true],
    ['<abbr title="optimised ACS: the modes TFO can move to">oACS</abbr>', answer.oACS, true],
    ['<abbr title="common SCS: the modes both sides support">cSCS</abbr>', answer.cSCS, true],
    ["Distant ACS", answer.distant.acs], ["Distant SCS", answer.distant.scs],
  ];
  byId("result").querySelector("thead").innerHTML = `<tr><th scope="col">Mode</th>${
    columns.map(([head, , computed]) => `<th scope="col"${computed ? ' class="computed"' : ""}>${head}</th>`).join("")}</tr>`;
  byId("result").querySelector("tbody").innerHTML = names.map((mode, row) => {
    const bit = names.length - 1 - row;
    return `<tr><th scope="row">${mode}</th>${columns.map(([, set, computed]) =>
      `<td${computed ? ' class="computed"' : ""}>${(set >> bit) & 1 ? "x" : "-"}</td>`).join("")}</tr>`;
  }).join("");
}

// The best changes within both sides' equipment, for a verdict that is not
// immediate TFO: each one a button that makes it the pair shown.
function showSuggestions(answer, line) {
  const section = byId("suggestions");
  section.hidden = answer.category === "immediate";
  if (section.hidden) return;
  const found = JSON.parse(tfo.suggest(line));
  const list = byId("suggestion-list");
  list.replaceChildren();
  byId("suggestions-note").textContent = found.note !== "" ? `Nothing to change: ${found.note}.`
    : `The best of ${found.better} changed pairs that get a better verdict (${found.searched} `
      + "searched), within the sets each side's equipment supports. Choose one to see it.";
  for (const suggestion of found.suggestions) {
    const kind = kinds.find((k) => k.id === suggestion.category);
    const button = document.createElement("button");
    button.type = "button";
    button.className = "suggestion";
    const badge = document.createElement("span");
    badge.className = `badge ${kind.id}`;
    badge.textContent = kind.symbol;
    badge.title = kind.words;
    const code = document.createElement("code");
    code.textContent = suggestion.suggestion;
    const changed = document.createElement("span");
    changed.className = "changed";
    changed.textContent = `${suggestion.changed}: ${suggestion.text}`;
    button.append(badge, " ", code, changed);
    button.setAttribute("aria-label", `${kind.words}: ${suggestion.changed}. ${suggestion.text}`);
    button.addEventListener("click", () => {
      decideLine(suggestion.suggestion, { push: true });
      byId("verdict").focus();
    });
    const item = document.createElement("li");
    item.append(button);
    list.append(item);
  }
}

function showAnswer(answer, line) {
  const badge = byId("kind-badge");
  byId("verdict").classList.remove("stale");
  byId("decided").hidden = answer.kind !== "accepted";
  byId("copy-feedback").textContent = "";
  if (answer.kind !== "accepted") {
    badge.className = "badge";
    badge.textContent = "!";
    byId("kind-words").textContent = answer.kind === "refused"
      ? `Refused: ${answer.message.trim()}`
      : `This line is no pair: the console reads it as ${answer.kind === "exit" ? "the exit command"
        : answer.kind === "help" ? "the help command" : "a comment"}.`;
    return;
  }
  const kind = kinds.find((k) => k.id === answer.category);
  badge.className = `badge ${kind.id}`;
  badge.textContent = kind.symbol;
  byId("kind-words").textContent = kind.words;
  byId("verdict-text").textContent = answer.text.trim();
  byId("result-wrap").hidden = !answer.table;
  if (answer.table) buildResultTable(answer);
  byId("output").textContent = answer.output;
  byId("trace").textContent = answer.trace;
  showSuggestions(answer, line);
}

// Decides the line; an accepted line sets the sides, a refused one keeps
// the line as typed and marks the sides as not matching it.
function decideLine(line, { push = false, typed = false, address = true } = {}) {
  const answer = JSON.parse(tfo.decide(line));
  const accepted = answer.kind === "accepted";
  if (accepted) {
    for (const name of ["local", "distant"]) {
      const given = answer[name];
      Object.assign(state[name], {
        type: given.type, given: given.number === null ? "explicit" : "preferred",
        acs: given.acs, scs: given.scs, macs: given.macs, om: given.om === 1,
      });
      if (given.number !== null) state[name].number = given.number;
      fitSide(state[name]);
      showSide(name);
    }
  }
  if (!typed) byId("line").value = line;
  byId("controls-note").hidden = accepted;
  for (const name of ["local", "distant"]) byId(name).classList.toggle("stale", !accepted);
  showAnswer(answer, line);
  if (address) remember(push);
  return answer;
}

let typing = null;
function lineTyped() {
  byId("verdict").classList.add("stale");
  clearTimeout(typing);
  typing = setTimeout(() => decideLine(byId("line").value, { typed: true }), 250);
}

// ---- The address: the line and the view, so a pair can be shared --------------

function addressOf() {
  const query = new URLSearchParams({ line: byId("line").value });
  if (state.view !== "configurator") query.set("view", state.view);
  if (state.view === "matrix") {
    query.set("local", byId("matrix-local").value);
    query.set("distant", byId("matrix-distant").value);
  }
  return `?${query}`;
}

function remember(push) {
  const address = addressOf();
  if (address === location.search) return;
  if (push) history.pushState(null, "", address); else history.replaceState(null, "", address);
}

function restore() {
  const query = new URLSearchParams(location.search);
  decideLine(query.get("line") ?? lineOfPage(), { address: false });
  const view = VIEWS.includes(query.get("view")) ? query.get("view") : "configurator";
  if (view === "matrix") {
    if (TYPES.includes(query.get("local"))) byId("matrix-local").value = query.get("local");
    if (TYPES.includes(query.get("distant"))) byId("matrix-distant").value = query.get("distant");
  }
  showView(view, { follow: false, history: "none" });
}

// ---- The matrix of preferred pairs ----------------------------------------------

function renderMatrix() {
  const localType = byId("matrix-local").value;
  const distantType = byId("matrix-distant").value;
  const grid = JSON.parse(tfo.matrix(localType, distantType));
  const current = (side, type) => state[side].type === type && state[side].given === "preferred";
  byId("grid").querySelector("thead").innerHTML =
    `<tr><th scope="col"><span class="visually-hidden">Local number, distant number</span>${localType} \\ ${distantType}</th>${
      grid.distant.map((n) => `<th scope="col">${n}</th>`).join("")}</tr>`;
  byId("grid").querySelector("tbody").innerHTML = grid.local.map((l, row) =>
    `<tr><th scope="row">${l}</th>${grid.distant.map((d, column) => {
      const kind = kinds.find((k) => k.id === grid.cells[row][column]);
      const words = `${localType} ${l} with ${distantType} ${d}: ${kind.words}`;
      const isCurrent = current("local", localType) && current("distant", distantType)
        && state.local.number === l && state.distant.number === d;
      return `<td><button type="button" class="${kind.id}" data-row="${row}" data-column="${column}"
        data-local="${l}" data-distant="${d}" aria-label="${words}" title="${words}" tabindex="-1"
        ${isCurrent ? 'aria-current="true"' : ""}>${kind.symbol}</button></td>`;
    }).join("")}</tr>`).join("");
  const cells = byId("grid").querySelectorAll("tbody button");
  const home = byId("grid").querySelector('button[aria-current="true"]') ?? cells[0];
  if (home) home.tabIndex = 0;
}

// One tab stop for the grid; the arrows, Home and End move within it.
function moveInGrid(event) {
  const cell = event.target.closest("#grid button");
  if (!cell) return;
  const steps = { ArrowUp: [-1, 0], ArrowDown: [1, 0], ArrowLeft: [0, -1], ArrowRight: [0, 1] };
  let row = Number(cell.dataset.row);
  let column = Number(cell.dataset.column);
  if (event.key in steps) {
    row += steps[event.key][0];
    column += steps[event.key][1];
  } else if (event.key === "Home") {
    column = 0;
  } else if (event.key === "End") {
    column = Number.MAX_SAFE_INTEGER;
  } else {
    return;
  }
  event.preventDefault();
  const rows = byId("grid").querySelectorAll("tbody tr");
  row = Math.max(0, Math.min(rows.length - 1, row));
  const buttons = rows[row].querySelectorAll("button");
  const next = buttons[Math.max(0, Math.min(buttons.length - 1, column))];
  cell.tabIndex = -1;
  next.tabIndex = 0;
  next.focus();
}

function openPair(cell) {
  state.openedCell = { row: cell.dataset.row, column: cell.dataset.column };
  Object.assign(state.local, { type: byId("matrix-local").value, given: "preferred", number: Number(cell.dataset.local) });
  Object.assign(state.distant, { type: byId("matrix-distant").value, given: "preferred", number: Number(cell.dataset.distant) });
  showSide("local");
  showSide("distant");
  showView("configurator", { history: "none" });
  decideLine(lineOfPage(), { push: true });
  byId("verdict").focus();
}

function downloadText(name, text, type) {
  const link = document.createElement("a");
  link.href = URL.createObjectURL(new Blob([text], { type }));
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

// ---- The batch view ---------------------------------------------------------------

function runBatch() {
  const script = byId("script").value;
  const output = tfo.batch(script);
  byId("batch-output").textContent = output;
  const counts = Object.fromEntries(kinds.map((k) => [k.id, 0]));
  let refused = 0;
  for (const line of tfo.records(script).split("\n")) {
    if (!line) continue;
    const record = JSON.parse(line);
    if (record.accepted) counts[record.kind] += 1; else refused += 1;
  }
  const pairs = Object.values(counts).reduce((a, b) => a + b, 0);
  byId("batch-summary").textContent = `${pairs} ${pairs === 1 ? "pair" : "pairs"}: ${
    kinds.map((k) => `${counts[k.id]} ${k.words}`).join(", ")}; ${refused} refused ${refused === 1 ? "line" : "lines"}.`;
  byId("download-batch").disabled = false;
}

function readScriptFile(file) {
  if (!file) return;
  file.text().then((text) => {
    byId("script").value = text;
    runBatch();
  });
}

// ---- Views ---------------------------------------------------------------------------

// history: "push" a new entry for the view, "replace" the current one, or "none".
function showView(view, { follow = true, history: entry = "push" } = {}) {
  state.view = view;
  for (const name of VIEWS) {
    byId(name).hidden = name !== view;
    byId(`show-${name}`).setAttribute("aria-pressed", String(name === view));
  }
  if (view === "matrix") {
    // The matrix follows the configurator's two types.
    if (follow) {
      byId("matrix-local").value = state.local.type;
      byId("matrix-distant").value = state.distant.type;
    }
    renderMatrix();
    if (state.openedCell) {
      const cell = byId("grid").querySelector(
        `button[data-row="${state.openedCell.row}"][data-column="${state.openedCell.column}"]`);
      state.openedCell = null;
      if (cell) {
        byId("grid").querySelectorAll("tbody button").forEach((b) => { b.tabIndex = -1; });
        cell.tabIndex = 0;
        cell.focus();
      }
    }
  }
  if (entry !== "none") remember(entry === "push");
}

// ---- Start ------------------------------------------------------------------------

function failed(why) {
  const status = byId("status");
  status.className = "problem";
  status.textContent = location.protocol === "file:"
    ? "The page cannot load its WebAssembly when it is opened as a file. Serve it: "
      + "run bash web/build.sh && node web/serve.mjs 8000, then open http://127.0.0.1:8000/."
    : `The TFO decision could not be loaded (${why}). Reload the page; if it stays, build it `
      + "again with bash web/build.sh.";
}

function start(module) {
  tfo = {
    decide: module.cwrap("tfo_decide", "string", ["string"]),
    kinds: module.cwrap("tfo_kinds", "string", []),
    sideRules: module.cwrap("tfo_side_rules", "string", ["string"]),
    matrix: module.cwrap("tfo_matrix", "string", ["string", "string"]),
    matrixCsv: module.cwrap("tfo_matrix_csv", "string", ["string", "string"]),
    batch: module.cwrap("tfo_batch", "string", ["string"]),
    records: module.cwrap("tfo_records", "string", ["string"]),
    suggest: module.cwrap("tfo_suggest", "string", ["string"]),
  };
  kinds = JSON.parse(tfo.kinds());
  byId("legend").innerHTML = kinds.map((k) =>
    `<li><span class="badge ${k.id}" aria-hidden="true">${k.symbol}</span>${k.words}</li>`).join("");
  for (const name of ["local", "distant"]) {
    buildSide(name);
    fitSide(state[name]);
    showSide(name);
  }
  for (const id of ["matrix-local", "matrix-distant"]) {
    byId(id).innerHTML = TYPES.map((t) => `<option>${t}</option>`).join("");
    byId(id).addEventListener("change", () => { renderMatrix(); remember(true); });
  }
  byId("grid").addEventListener("click", (event) => {
    const cell = event.target.closest("button");
    if (cell) openPair(cell);
  });
  byId("grid").addEventListener("keydown", moveInGrid);
  byId("matrix-csv").addEventListener("click", () => {
    const local = byId("matrix-local").value;
    const distant = byId("matrix-distant").value;
    downloadText(`tfo-matrix-${local}-${distant}.csv`, tfo.matrixCsv(local, distant), "text/csv");
  });
  const line = byId("line");
  line.addEventListener("input", lineTyped);
  line.addEventListener("keydown", (event) => {
    if (event.key !== "Enter") return;
    clearTimeout(typing);
    decideLine(line.value, { push: true, typed: true });
  });
  byId("copy-output").addEventListener("click", () => {
    const feedback = byId("copy-feedback");
    navigator.clipboard.writeText(byId("output").textContent)
      .then(() => { feedback.textContent = "Copied."; })
      .catch(() => { feedback.textContent = "Could not copy: select the text and copy it."; });
  });
  byId("run-batch").addEventListener("click", runBatch);
  byId("download-batch").addEventListener("click", () =>
    downloadText("tfo-batch.txt", byId("batch-output").textContent, "text/plain"));
  byId("script-file").addEventListener("change", (event) => readScriptFile(event.target.files[0]));
  byId("script").addEventListener("dragover", (event) => event.preventDefault());
  byId("script").addEventListener("drop", (event) => {
    event.preventDefault();
    readScriptFile(event.dataTransfer.files[0]);
  });
  for (const view of VIEWS) byId(`show-${view}`).addEventListener("click", () => showView(view));
  window.addEventListener("popstate", restore);
  byId("status").hidden = true;
  restore();
  window.tfoReady = true;
}

if (typeof createTfo !== "function") {
  failed("its script did not load");
} else {
  const timeout = setTimeout(() => failed("it took too long"), 15000);
  createTfo().then((module) => { clearTimeout(timeout); start(module); })
    .catch((error) => { clearTimeout(timeout); failed(String(error.message ?? error)); });
}
if ("serviceWorker" in navigator && location.protocol.startsWith("http")) {
  navigator.serviceWorker.register("sw.js").catch(() => {});
}

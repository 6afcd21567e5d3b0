// SPDX-License-Identifier: Apache-2.0
"use strict";
// The page: both sides of a pair, the console input line they make, and what
// the tfo console answers for that line, decided by the tfo library compiled
// to WebAssembly; the matrix of two types' preferred pairs; the batch view
// (batch_view.js) is started from here.
// Nothing of the decision, nor of what the console accepts, is written again
// here: the rules of each side and the kinds of verdict come from the library.

const TYPES = ["GSM_FR", "GSM_HR", "GSM_EFR", "FR_AMR", "HR_AMR", "OHR_AMR", "UMTS_AMR",
  "UMTS_AMR_2", "FR_AMR-WB", "OFR_AMR-WB", "OHR_AMR-WB", "UMTS_AMR-WB"];
// The modes' names, highest first, as the library names them (start()).
let AMR_MODES = [];
let WB_MODES = [];
const VIEWS = ["configurator", "matrix", "batch", "network"];

const byId = (id) => document.getElementById(id);
const modeCount = (set) => [...Array(8).keys()].filter((bit) => (set >> bit) & 1).length;

let tfo = null;       // the library's entry points
let kinds = [];       // the four kinds of verdict: id, words, symbol
const rulesOf = new Map();
// Which ways of giving the two sides a line can take, as the library reads
// lines: "preferred explicit" is a preferred local side beside explicit
// distant sets.
const sideForms = new Set();
const encoder = new TextEncoder();
const decoder = new TextDecoder();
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

const setText = (set) => tfo.setNotation(set);

function sidePart(side) {
  if (side.given === "preferred") return `${side.type} ${side.number}`;
  return `${side.type} ${setText(side.acs)} ${setText(side.scs)} ${side.macs} ${side.om ? "y" : "n"}`;
}

const lineOfPage = () => `${sidePart(state.local)}    ${sidePart(state.distant)}`;

// ---- The two sides ----------------------------------------------------------

// A control's name: its label's visible words, then the side, so that names
// tell the sides apart (given whole: a hidden part of a label would be read
// with a stray blank before it).
const sideName = (words, name) => `aria-label="${words}, ${name} side"`;

function buildSide(name) {
  const id = (what) => `${name}-${what}`;
  const rows = AMR_MODES.map((mode, i) => {
    const bit = 7 - i;
    return `<tr><th scope="row">${mode}</th>
      <td><input type="checkbox" id="${id(`acs-${bit}`)}" aria-label="${name} ACS ${mode}"
        aria-describedby="${id(`why-${bit}`)}"></td>
      <td><input type="checkbox" id="${id(`scs-${bit}`)}" aria-label="${name} SCS ${mode}"
        aria-describedby="${id(`why-${bit}`)}"></td>
      <td class="why" id="${id(`why-${bit}`)}"></td></tr>`;
  }).join("");
  byId(name).insertAdjacentHTML("beforeend", `
    <div class="row">
      <label for="${id("type")}">Codec type</label>
      <select id="${id("type")}" ${sideName("Codec type", name)}>${TYPES.map((t) => `<option>${t}</option>`).join("")}</select>
    </div>
    <div class="row" role="radiogroup" aria-label="${name} side given by">
      <label><input type="radio" name="${id("given")}" value="preferred" id="${id("preferred")}">
        Preferred configuration</label>
      <label><input type="radio" name="${id("given")}" value="explicit" id="${id("explicit")}"
        aria-describedby="${id("explicit-why")}">
        Explicit sets</label>
    </div>
    <p class="note why" id="${id("explicit-why")}"></p>
    <div class="row preferred">
      <label for="${id("number")}">Preferred configuration number</label>
      <select id="${id("number")}" ${sideName("Preferred configuration number", name)}></select>
    </div>
    <div class="explicit">
      <p class="note gsm-note" hidden>A GSM side carries no sets, MACS or OM: they do not matter.</p>
      <div class="amr-sets">
      <table class="modes">
        <caption>Modes, highest first; the ACS lies within the SCS</caption>
        <thead><tr><th scope="col">Mode</th><th scope="col">ACS</th><th scope="col">SCS</th>
          <th scope="col"><span class="visually-hidden">Why a box cannot change</span></th></tr></thead>
        <tbody>${rows}</tbody>
      </table>
      <div class="row">
        <label for="${id("macs")}">MACS</label>
        <select id="${id("macs")}" ${sideName("MACS", name)}></select>
        <label><input type="checkbox" id="${id("om")}" ${sideName("May be modified (OM y)", name)}>
          May be modified (OM y)</label>
      </div>
      </div>
    </div>`);
  byId(id("type")).addEventListener("change", () => changeType(name, byId(id("type")).value));
  byId(id("preferred")).addEventListener("change", () => changeGiven(name, "preferred"));
  byId(id("explicit")).addEventListener("change", () => changeGiven(name, "explicit"));
  byId(id("number")).addEventListener("change", () => {
    state[name].chosen = null;
    state[name].number = Number(byId(id("number")).value);
    sideChanged();
  });
  for (let bit = 0; bit < 8; ++bit) {
    byId(id(`acs-${bit}`)).addEventListener("change", (event) => toggleMode(name, "acs", bit, event.target.checked));
    byId(id(`scs-${bit}`)).addEventListener("change", (event) => toggleMode(name, "scs", bit, event.target.checked));
  }
  byId(id("macs")).addEventListener("change", () => {
    state[name].chosen = null;
    state[name].macs = Number(byId(id("macs")).value);
    sideChanged();
  });
  byId(id("om")).addEventListener("change", () => {
    state[name].om = byId(id("om")).checked;
    sideChanged();
  });
}

// Keeps an explicit side within what the console accepts for its type: modes
// the type has, an ACS that is not empty and lies within the SCS, and a MACS
// from the ACS's size up to the type's largest. A number the line gave that
// the type's list leaves out (a GSM side's -1) stays.
function fitSide(side, { keepNumber = false } = {}) {
  const rule = rules(side.type);
  if (side.given === "explicit" && !rule.explicit) side.given = "preferred";
  if (!keepNumber && !rule.numbers.includes(side.number)) side.number = rule.numbers[0];
  if (rule.family === "gsm") return;
  side.acs &= rule.modes;
  side.scs &= rule.modes;
  while (modeCount(side.acs) > rule.largestMacs) side.acs &= side.acs - 1;  // the lowest modes stay
  if (side.acs === 0) side.acs = side.scs & -side.scs || rule.modes & -rule.modes;
  side.scs |= side.acs;
  side.macs = Math.min(Math.max(side.macs, modeCount(side.acs), 1), rule.largestMacs);
}

const formOf = () => `${state.local.given} ${state.distant.given}`;

// Keeps the pair in a form a line can take, after a change of the named
// side: the other side follows it where its type allows, otherwise the
// changed side goes back.
function fitPair(changed) {
  if (sideForms.has(formOf())) return;
  const other = changed === "local" ? "distant" : "local";
  const given = state[changed].given;
  if (given === "explicit" && rules(state[other].type).explicit) state[other].given = "explicit";
  else if (given === "preferred") state[other].given = "preferred";
  if (!sideForms.has(formOf())) state[changed].given = given === "explicit" ? "preferred" : "explicit";
  fitSide(state[other]);
  fitSide(state[changed]);
}

// Why a side cannot be given by explicit sets, or "" when it can.
function whyNotExplicit(name) {
  const side = state[name];
  if (!rules(side.type).explicit) return `A ${side.type} side is given by a preferred configuration number only.`;
  const other = name === "local" ? "distant" : "local";
  const form = name === "local" ? `explicit ${state.distant.given}` : `${state.local.given} explicit`;
  if (sideForms.has(form) || rules(state[other].type).explicit) return "";
  return `Explicit ${name} sets need explicit ${other} sets in a line, and a ${state[other].type} `
    + `${other} side is given by a preferred configuration number only.`;
}

// The sets chosen stay while types are browsed: each type shows them as far
// as it has their modes, and a type that has them all shows them again.
function changeType(name, type) {
  const side = state[name];
  side.chosen ??= { given: side.given, number: side.number, acs: side.acs, scs: side.scs, macs: side.macs };
  Object.assign(side, side.chosen);
  side.type = type;
  fitSide(side);
  fitPair(name);
  sideChanged();
}

// Explicit sets start from those of the preferred configuration shown.
function changeGiven(name, given) {
  state[name].chosen = null;
  state[name].given = given;
  fitSide(state[name]);
  fitPair(name);
  sideChanged();
}

function toggleMode(name, which, bit, on) {
  const side = state[name];
  side.chosen = null;
  const mode = 1 << bit;
  if (on) side[which] |= mode; else side[which] &= ~mode;
  if (which === "acs" && on) side.scs |= mode;  // the ACS lies within the SCS
  fitSide(side);
  sideChanged();
}

// A control changed: both sides shown afresh (the other may have followed),
// and the line they make decided; the address entry is replaced, not added.
function sideChanged() {
  showSide("local");
  showSide("distant");
  decideLine(lineOfPage(), { push: false, fromControls: true });
}

// Why a mode's boxes cannot change, or "" when both can.
function whyModeFixed(side, rule, bit) {
  const mode = 1 << bit;
  if ((rule.modes & mode) === 0) return `not in ${side.type}`;
  if (side.acs & mode) return modeCount(side.acs) === 1 ? "the ACS's one mode" : "in the ACS";
  if (modeCount(side.acs) >= rule.largestMacs) return `ACS full: ${rule.largestMacs} at most`;
  return "";
}

function showSide(name) {
  const side = state[name];
  const rule = rules(side.type);
  const value = (what) => byId(`${name}-${what}`);
  const gsm = rule.family === "gsm";
  const whyNot = whyNotExplicit(name);
  value("type").value = side.type;
  value("preferred").checked = side.given === "preferred";
  value("explicit").checked = side.given === "explicit";
  value("explicit").disabled = whyNot !== "";
  value("explicit-why").textContent = whyNot;
  value("explicit-why").hidden = whyNot === "";
  const numbers = rule.numbers.includes(side.number) ? rule.numbers : [side.number, ...rule.numbers];
  value("number").innerHTML = numbers.map((n) => `<option>${n}</option>`).join("");
  value("number").value = String(side.number);
  for (let bit = 0; bit < 8; ++bit) {
    const acs = value(`acs-${bit}`);
    const scs = value(`scs-${bit}`);
    const mode = 1 << bit;
    const inType = (rule.modes & mode) !== 0;
    acs.checked = (side.acs & mode) !== 0;
    scs.checked = (side.scs & mode) !== 0;
    // The last mode of the ACS stays; a full ACS takes no more; a mode of the
    // ACS stays in the SCS.
    acs.disabled = !inType || (acs.checked ? modeCount(side.acs) === 1
      : modeCount(side.acs) >= rule.largestMacs);
    scs.disabled = !inType || acs.checked;
    value(`why-${bit}`).textContent = acs.disabled || scs.disabled ? whyModeFixed(side, rule, bit) : "";
  }
  const smallest = Math.max(1, modeCount(side.acs));
  value("macs").innerHTML = [...Array(rule.largestMacs - smallest + 1).keys()]
    .map((i) => `<option>${smallest + i}</option>`).join("");
  value("macs").value = String(side.macs);
  value("om").checked = side.om;
  byId(name).querySelector(".gsm-note").hidden = !gsm;
  byId(name).querySelector(".amr-sets").hidden = gsm;
  byId(name).querySelector(".preferred").hidden = side.given !== "preferred";
  byId(name).querySelector(".explicit").hidden = side.given !== "explicit";
}

// ---- The console's answer -----------------------------------------------------

function buildResultTable(answer) {
  const names = answer.wideband ? WB_MODES : AMR_MODES;
  // The sides' columns in the order of their controls: ACS, then SCS.
  const columns = [
    ["Local ACS", answer.local.acs, false, answer.local], ["Local SCS", answer.local.scs],
    ['<abbr title="immediate ACS: the modes TFO starts on">iACS</abbr>', answer.iACS, true],
    ['<abbr title="optimised ACS: the modes TFO can move to">oACS</abbr>', answer.oACS, true],
    ['<abbr title="common SCS: the modes both sides support">cSCS</abbr>', answer.cSCS, true],
    ["Distant ACS", answer.distant.acs, false, answer.distant], ["Distant SCS", answer.distant.scs],
  ];
  const cell = (computed, text, span = 1) =>
    `<td${computed ? ' class="computed"' : ""}${span > 1 ? ` colspan="${span}"` : ""}>${text}</td>`;
  // MACS and OM under each side's two columns.
  const sideRow = (head, valueOf) => `<tr><th scope="row">${head}</th>${columns.map(([, , computed, side]) =>
    (side ? cell(false, valueOf(side), 2) : computed ? cell(true, "") : "")).join("")}</tr>`;
  byId("result").querySelector("thead").innerHTML = `<tr><th scope="col">Mode</th>${
    columns.map(([head, , computed]) => `<th scope="col"${computed ? ' class="computed"' : ""}>${head}</th>`).join("")}</tr>`;
  byId("result").querySelector("tbody").innerHTML = names.map((mode, row) => {
    const bit = names.length - 1 - row;
    return `<tr><th scope="row">${mode}</th>${columns.map(([, set, computed]) =>
      cell(computed, (set >> bit) & 1 ? "x" : "-")).join("")}</tr>`;
  }).join("") + sideRow("MACS", (side) => side.macs) + sideRow("OM", (side) => (side.om ? "yes" : "no"));
}

// The steps of the trace, the test that decided the verdict marked.
function showTrace(steps) {
  const list = byId("trace");
  list.replaceChildren();
  const verdictAt = steps.findIndex((step) => step.kind === "verdict");
  let deciding = -1;
  for (let i = 0; i < (verdictAt < 0 ? steps.length : verdictAt); ++i) if (steps[i].kind === "test") deciding = i;
  steps.forEach((step, i) => {
    const item = document.createElement("li");
    item.style.setProperty("--depth", step.depth);
    if (i === deciding) {
      const mark = document.createElement("mark");
      mark.textContent = step.text;
      const words = document.createElement("span");
      words.className = "visually-hidden";
      words.textContent = " (the deciding test)";
      item.append(mark, words);
      item.className = "deciding-test";
    } else {
      item.textContent = step.text;
    }
    list.append(item);
  });
}

// The best changes within both sides' equipment, for a verdict that is not
// immediate TFO: each one a button that makes it the pair shown.
function showSuggestions(answer, bytes) {
  const section = byId("suggestions");
  section.hidden = answer.category === "immediate";
  if (section.hidden) return;
  const found = JSON.parse(tfo.suggest(bytes));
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
    const code = document.createElement("code");
    code.textContent = suggestion.suggestion;
    const badge = document.createElement("span");
    badge.className = `badge ${kind.id}`;
    badge.textContent = kind.symbol;
    badge.setAttribute("aria-hidden", "true");
    const changed = document.createElement("span");
    changed.className = "changed";
    const kindWords = document.createElement("span");
    kindWords.className = "visually-hidden";
    kindWords.textContent = ` (${kind.words})`;
    changed.append(badge, ` ${suggestion.changed}. ${suggestion.text}`, kindWords);
    // The name starts with the visible line, so that it can be spoken to.
    button.append(code, changed);
    button.addEventListener("click", () => {
      decideLine(suggestion.suggestion, { push: true });
      byId("verdict").focus();
    });
    const item = document.createElement("li");
    item.append(button);
    list.append(item);
  }
}

// What `tfo --batch` says of the line, and its ignored words marked.
function showMessages(answer, line) {
  const list = byId("messages");
  list.replaceChildren();
  for (const message of answer.messages) {
    const item = document.createElement("li");
    item.textContent = message;
    list.append(item);
  }
  if (answer.messageCount > answer.messages.length) {
    const item = document.createElement("li");
    item.textContent = `… and ${answer.messageCount - answer.messages.length} more messages.`;
    list.append(item);
  }
  list.hidden = answer.messageCount === 0;
  // The word refused, or the words ignored (not a '#' label), marked in the line.
  const refused = answer.refusedSize > 0;
  const ignored = answer.ignoredSize > 0 && line.bytes[answer.ignoredAt] !== 0x23;
  const [at, size] = refused ? [answer.refusedAt, answer.refusedSize] : [answer.ignoredAt, answer.ignoredSize];
  const marks = byId("line-marks");
  marks.replaceChildren();
  marks.hidden = !refused && !ignored;
  if (marks.hidden) return;
  const text = (from, to) => decoder.decode(line.bytes.subarray(from, to));
  const mark = document.createElement("mark");
  mark.textContent = text(at, at + size);
  const code = document.createElement("code");
  code.append(text(0, at), mark, text(at + size, Math.min(line.bytes.length, 254)));
  marks.append(refused ? "Refused, marked: " : "Ignored, marked: ", code);
}

function showAnswer(answer, line) {
  const badge = byId("kind-badge");
  byId("verdict").classList.remove("stale");
  byId("deciding").hidden = true;
  byId("decided").hidden = answer.kind !== "accepted";
  byId("verdict-text").hidden = answer.kind !== "accepted";
  showMessages(answer, line);
  if (line.text.trim() === "") {
    // Nothing typed yet: nothing refused either.
    badge.className = "badge";
    badge.textContent = "";
    byId("kind-words").textContent = "Type a pair, such as FR_AMR 12 HR_AMR 10.";
    byId("messages").hidden = true;
    return;
  }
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
  showTrace(answer.steps);
  showSuggestions(answer, line.bytes);
}

// The page shows no verdict while the decision is started afresh.
function showFailure(why) {
  byId("kind-badge").className = "badge";
  byId("kind-badge").textContent = "!";
  byId("kind-words").textContent = `The decision failed (${why}); it is being started afresh.`;
  byId("verdict-text").hidden = true;
  byId("decided").hidden = true;
  byId("messages").hidden = true;
  byId("controls-note").hidden = false;
}

// Decides the line; an accepted line sets the sides, a refused one keeps
// the line as typed and marks the sides as not matching it.
function decideLine(text, { push = false, typed = false, address = true, fromControls = false } = {}) {
  // The box holds no line ends: a CR (which the console reads as a blank) is
  // shown as a blank, and said, so that the box, the address and the verdict
  // are of one line.
  const held = typed ? text : text.replace(/[\r\n]/g, " ");
  byId("line-held").hidden = typed || held === text;
  text = held;
  const line = { text, bytes: encoder.encode(text) };
  if (!typed) byId("line").value = text;
  let answer;
  try {
    answer = JSON.parse(tfo.decide(line.bytes));
  } catch (error) {
    restartModule(error);
    return null;
  }
  const accepted = answer.kind === "accepted";
  if (accepted) {
    for (const name of ["local", "distant"]) {
      const given = answer[name];
      Object.assign(state[name], {
        type: given.type, given: given.number === null ? "explicit" : "preferred",
        acs: given.acs, scs: given.scs, macs: given.macs, om: given.om === 1,
      });
      if (given.number !== null) state[name].number = given.number;
      if (!fromControls) state[name].chosen = null;
      fitSide(state[name], { keepNumber: true });
    }
    showSide("local");
    showSide("distant");
  }
  const blank = text.trim() === "";
  byId("controls-note").hidden = accepted || blank;
  for (const name of ["local", "distant"]) byId(name).classList.toggle("stale", !accepted && !blank);
  try {
    showAnswer(answer, line);
  } catch (error) {
    restartModule(error);
    return null;
  }
  settled(typed);
  if (address) remember(push);
  return answer;
}

let typing = null;
function lineTyped() {
  byId("verdict").classList.add("stale");
  byId("deciding").hidden = false;
  // What was about to be spoken is of a line that is no longer there.
  clearTimeout(speaking);
  clearTimeout(typing);
  typing = setTimeout(() => decideLine(byId("line").value, { typed: true }), 250);
}

// The headline is spoken once the line has settled: at once after a
// deliberate step, a moment after typing stops.
let speaking = null;
function settled(typed) {
  clearTimeout(speaking);
  const words = () => byId("kind-words").textContent;
  if (!typed) {
    byId("announce").textContent = words();
    return;
  }
  speaking = setTimeout(() => { byId("announce").textContent = words(); }, 1200);
}

// ---- The address: the line and the view, so a pair can be shared --------------

// Longer lines are left out of the address, which browsers keep short.
const ADDRESS_LINE_LIMIT = 4096;

function addressOf() {
  const line = byId("line").value;
  const query = new URLSearchParams(line.length <= ADDRESS_LINE_LIMIT ? { line } : {});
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
  try {
    if (push) history.pushState(null, "", address); else history.replaceState(null, "", address);
  } catch {
    // An address the browser will not keep: the page goes on without it.
  }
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

// parts: a text, or the parts of a blob.
function downloadText(name, parts, type) {
  const link = document.createElement("a");
  link.href = URL.createObjectURL(new Blob(Array.isArray(parts) ? parts : [parts], { type }));
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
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

// The library's entry points over the module: lines and scripts go in as
// bytes with their size, answers come out as the bytes the library wrote.
function bind(module) {
  const answer = (at) => decoder.decode(module.HEAPU8.subarray(at, at + module._tfo_answer_size()));
  const withBytes = (bytes, call) => {
    const at = module._malloc(Math.max(1, bytes.length));
    try {
      module.HEAPU8.set(bytes, at);
      return call(at, bytes.length);
    } finally {
      module._free(at);
    }
  };
  const withKeywords = (words, call) => withBytes(encoder.encode(`${words.join("\0")}\0`), (at) =>
    call(...words.map((w, i) => at + words.slice(0, i).reduce((size, v) => size + v.length + 1, 0))));
  return {
    decide: (bytes) => answer(withBytes(bytes, module._tfo_decide)),
    suggest: (bytes) => answer(withBytes(bytes, module._tfo_suggest)),
    kinds: () => answer(module._tfo_kinds()),
    modes: () => answer(module._tfo_modes()),
    setNotation: (set) => answer(module._tfo_set_notation(set, 0)),
    sideRules: (type) => answer(withKeywords([type], module._tfo_side_rules)),
    matrix: (local, distant) => answer(withKeywords([local, distant], module._tfo_matrix)),
    matrixCsv: (local, distant) => answer(withKeywords([local, distant], module._tfo_matrix_csv)),
    network: (inventory, traffic, limit) => answer(withBytes(inventory, (at, size) =>
      withBytes(traffic, (trafficAt, trafficSize) =>
        module._tfo_network(at, size, trafficAt, trafficSize, limit)))),
  };
}

// A module that failed is dropped: the page shows the failure, no verdict,
// and decides the line again once a new module has started.
let restarting = false;
function restartModule(error) {
  showFailure(String(error.message ?? error));
  if (restarting) return;
  restarting = true;
  tfo = null;
  createTfo().then((module) => {
    tfo = bind(module);
    rulesOf.clear();
    restarting = false;
    decideLine(byId("line").value, { typed: true, address: false });
  }).catch((again) => failed(String(again.message ?? again)));
}

// The pairs of side forms a line can take: a pair of each, read by the library.
function learnSideForms() {
  const sides = { preferred: "FR_AMR 12", explicit: "FR_AMR x--x-x-x xxxxxxxx 4 y" };
  for (const local of ["preferred", "explicit"]) {
    for (const distant of ["preferred", "explicit"]) {
      const answer = JSON.parse(tfo.decide(encoder.encode(`${sides[local]} ${sides[distant]}`)));
      if (answer.kind === "accepted") sideForms.add(`${local} ${distant}`);
    }
  }
}

function copyText(text, done) {
  const feedback = byId("copy-feedback");
  feedback.textContent = "";
  navigator.clipboard.writeText(text)
    .then(() => { feedback.textContent = done; })
    .catch(() => { feedback.textContent = "Could not copy: select the text and copy it."; });
}

// Wide, the verdict's details stand under it beside the controls; narrow,
// after the controls, so that nothing above a control moves when it changes.
// Moved, not merely drawn elsewhere, so that the order of reading and of the
// keyboard is the order seen.
function placeDetails(wide) {
  if (wide) byId("verdict").after(byId("details"));
  else byId("configurator").querySelector(".controls").after(byId("details"));
}

function start(module) {
  tfo = bind(module);
  const wide = matchMedia("(min-width: 64rem)");
  placeDetails(wide.matches);
  wide.addEventListener("change", (event) => placeDetails(event.matches));
  kinds = JSON.parse(tfo.kinds());
  ({ amr: AMR_MODES, wb: WB_MODES } = JSON.parse(tfo.modes()));
  learnSideForms();
  byId("legend").innerHTML = kinds.map((k) =>
    `<li><span class="badge ${k.id}" aria-hidden="true">${k.symbol}</span>${k.words}</li>`).join("")
    + '<li><span class="badge current-sample" aria-hidden="true"></span>The pair in the configurator</li>';
  for (const name of ["local", "distant"]) {
    buildSide(name);
    fitSide(state[name]);
    showSide(name);
  }
  for (const id of ["matrix-local", "matrix-distant"]) {
    byId(id).innerHTML = TYPES.map((t) => `<option>${t}</option>`).join("");
    byId(id).addEventListener("change", () => { renderMatrix(); remember(false); });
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
  byId("copy-output").addEventListener("click", () => copyText(byId("output").textContent, "Copied."));
  byId("copy-link").addEventListener("click", () => copyText(location.href, "Link copied."));
  byId("run-batch").addEventListener("click", runBatch);
  byId("cancel-batch").addEventListener("click", () => endBatch("cancelled"));
  byId("download-batch").addEventListener("click", downloadBatch);
  byId("batch-filter").innerHTML = batchFilters().map(([id, words]) => `<option value="${id}">${words}</option>`).join("");
  byId("batch-filter").addEventListener("change", () => { batch.page = 0; showBatchLines(); });
  byId("batch-previous").addEventListener("click", () => { batch.page -= 1; showBatchLines(); });
  byId("batch-next").addEventListener("click", () => { batch.page += 1; showBatchLines(); });
  byId("script").addEventListener("input", () => {
    batch.source = null;
    byId("script-file").value = "";
    byId("script-source").textContent = "";
    batchStale();
  });
  byId("script-file").addEventListener("change", (event) => chooseScriptFile(event.target.files[0]));
  byId("script").addEventListener("dragover", (event) => event.preventDefault());
  byId("script").addEventListener("drop", (event) => {
    event.preventDefault();
    chooseScriptFile(event.dataTransfer.files[0]);
  });
  startNetworkView();
  // Escape stops a running batch, or else closes the detail it is in (or the
  // view's last one open).
  document.addEventListener("keydown", (event) => {
    if (event.key !== "Escape") return;
    if (batch.worker) {
      endBatch("cancelled");
      return;
    }
    const within = document.activeElement?.closest("details[open]");
    const open = within ?? [...byId(state.view).querySelectorAll("details[open]")].pop();
    if (!open) return;
    open.open = false;
    open.querySelector("summary").focus();
  });
  const showOnline = () => { byId("offline").hidden = navigator.onLine; };
  window.addEventListener("online", showOnline);
  window.addEventListener("offline", showOnline);
  showOnline();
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

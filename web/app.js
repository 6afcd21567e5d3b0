// SPDX-License-Identifier: Apache-2.0
"use strict";
// The page: both sides of a pair, the console input line they make, and what
// the tfo console answers for that line, decided by the tfo library compiled
// to WebAssembly. Nothing of the decision is written again here.

const TYPES = ["GSM_FR", "GSM_HR", "GSM_EFR", "FR_AMR", "HR_AMR", "OHR_AMR", "UMTS_AMR",
  "UMTS_AMR_2", "FR_AMR-WB", "OFR_AMR-WB", "OHR_AMR-WB", "UMTS_AMR-WB"];
const MODES = ["12.2", "10.2", "7.95", "7.40", "6.70", "5.90", "5.15", "4.75"];
const CATEGORY_WORDS = {
  immediate: "immediate TFO",
  modification: "TFO after optimisation or modification",
  mismatch: "codec mismatch resolution first",
  not_possible: "TFO not possible",
};

const isWideband = (type) => type.endsWith("-WB");
const byId = (id) => document.getElementById(id);

let decide = null;
let matrix = null;
const state = {
  local: { type: "FR_AMR", given: "preferred", number: 12, acs: 0x95, scs: 0xff, macs: 4, om: true },
  distant: { type: "HR_AMR", given: "preferred", number: 10, acs: 0x15, scs: 0x3f, macs: 3, om: false },
};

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
  const rows = MODES.map((mode, i) => {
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
      <input id="${id("number")}" type="number" min="0" max="15" step="1">
    </div>
    <div class="explicit">
      <table class="modes">
        <caption>Modes, highest first</caption>
        <thead><tr><th scope="col">Mode</th><th scope="col">ACS</th><th scope="col">SCS</th></tr></thead>
        <tbody>${rows}</tbody>
      </table>
      <div class="row">
        <label for="${id("macs")}">MACS</label>
        <select id="${id("macs")}">${[1, 2, 3, 4, 5, 6, 7, 8].map((n) => `<option>${n}</option>`).join("")}</select>
        <label><input type="checkbox" id="${id("om")}"> May be modified (OM y)</label>
      </div>
    </div>`);
  byId(name).addEventListener("change", () => { readSide(name); showSide(name); update(); });
  byId(id("number")).addEventListener("input", () => { readSide(name); update(); });
}

function readSide(name) {
  const side = state[name];
  const value = (what) => byId(`${name}-${what}`);
  side.type = value("type").value;
  side.given = value("explicit").checked && !isWideband(side.type) ? "explicit" : "preferred";
  side.number = value("number").value === "" ? 0 : Number(value("number").value);
  side.acs = 0;
  side.scs = 0;
  for (let bit = 0; bit < 8; ++bit) {
    if (value(`acs-${bit}`).checked) side.acs |= 1 << bit;
    if (value(`scs-${bit}`).checked) side.scs |= 1 << bit;
  }
  side.macs = Number(value("macs").value);
  side.om = value("om").checked;
}

function showSide(name) {
  const side = state[name];
  const value = (what) => byId(`${name}-${what}`);
  // AMR-WB sides can only be given by a preferred configuration.
  if (isWideband(side.type)) side.given = "preferred";
  value("type").value = side.type;
  value("preferred").checked = side.given === "preferred";
  value("explicit").checked = side.given === "explicit";
  value("explicit").disabled = isWideband(side.type);
  value("number").value = String(side.number);
  for (let bit = 0; bit < 8; ++bit) {
    value(`acs-${bit}`).checked = ((side.acs >> bit) & 1) === 1;
    value(`scs-${bit}`).checked = ((side.scs >> bit) & 1) === 1;
  }
  value("macs").value = String(side.macs);
  value("om").checked = side.om;
  byId(name).querySelector(".preferred").hidden = side.given !== "preferred";
  byId(name).querySelector(".explicit").hidden = side.given !== "explicit";
}

// ---- The console's answer -----------------------------------------------------

function show(answer) {
  const error = byId("error");
  if (answer.kind === "accepted") {
    error.hidden = true;
    byId("output").textContent = answer.output;
    byId("trace").textContent = answer.trace;
    return;
  }
  error.hidden = false;
  error.textContent = answer.kind === "refused"
    ? answer.message.trim()
    : `This line is no pair (the console reads it as ${answer.kind === "exit" ? "the exit command"
      : answer.kind === "help" ? "the help command" : "a comment"}).`;
  byId("output").textContent = "";
  byId("trace").textContent = "";
}

function update() {
  const line = lineOfPage();
  byId("line").value = line;
  show(JSON.parse(decide(line)));
}

// A line typed or pasted: the page takes its pair, or shows the console's message.
function applyLine(line) {
  const answer = JSON.parse(decide(line));
  if (answer.kind === "accepted") {
    for (const name of ["local", "distant"]) {
      const given = answer[name];
      Object.assign(state[name], {
        type: given.type,
        given: given.number === null ? "explicit" : "preferred",
        number: given.number === null ? state[name].number : Math.max(0, Math.min(15, given.number)),
        acs: given.acs, scs: given.scs, macs: given.macs, om: given.om === 1,
      });
      showSide(name);
    }
    byId("line").value = lineOfPage();
  }
  show(answer);
}

// ---- The matrix of preferred pairs ----------------------------------------------

function renderMatrix() {
  const localType = byId("matrix-local").value;
  const distantType = byId("matrix-distant").value;
  const grid = JSON.parse(matrix(localType, distantType));
  byId("grid").querySelector("thead").innerHTML =
    `<tr><th scope="col">${localType} \\ ${distantType}</th>${grid.distant.map((n) => `<th scope="col">${n}</th>`).join("")}</tr>`;
  byId("grid").querySelector("tbody").innerHTML = grid.local.map((l, row) =>
    `<tr><th scope="row">${l}</th>${grid.distant.map((d, column) => {
      const category = grid.cells[row][column];
      const words = `${localType} ${l} with ${distantType} ${d}: ${CATEGORY_WORDS[category]}`;
      return `<td><button type="button" class="${category}" data-local="${l}" data-distant="${d}"
        aria-label="${words}" title="${words}"></button></td>`;
    }).join("")}</tr>`).join("");
}

function openPair(localNumber, distantNumber) {
  Object.assign(state.local, { type: byId("matrix-local").value, given: "preferred", number: localNumber });
  Object.assign(state.distant, { type: byId("matrix-distant").value, given: "preferred", number: distantNumber });
  showSide("local");
  showSide("distant");
  showView("configurator");
  update();
}

function showView(view) {
  byId("configurator").hidden = view !== "configurator";
  byId("matrix").hidden = view !== "matrix";
  byId("show-configurator").setAttribute("aria-pressed", String(view === "configurator"));
  byId("show-matrix").setAttribute("aria-pressed", String(view === "matrix"));
  if (view === "matrix") renderMatrix();
}

// ---- Start ------------------------------------------------------------------------

createTfo().then((module) => {
  decide = module.cwrap("tfo_decide", "string", ["string"]);
  matrix = module.cwrap("tfo_matrix", "string", ["string", "string"]);
  for (const name of ["local", "distant"]) {
    buildSide(name);
    showSide(name);
  }
  for (const id of ["matrix-local", "matrix-distant"]) {
    byId(id).innerHTML = TYPES.map((t) => `<option>${t}</option>`).join("");
    byId(id).addEventListener("change", renderMatrix);
  }
  byId("matrix-local").value = "FR_AMR";
  byId("matrix-distant").value = "HR_AMR";
  byId("grid").addEventListener("click", (event) => {
    const cell = event.target.closest("button");
    if (cell) openPair(Number(cell.dataset.local), Number(cell.dataset.distant));
  });
  const line = byId("line");
  line.addEventListener("change", () => applyLine(line.value));
  line.addEventListener("keydown", (event) => { if (event.key === "Enter") applyLine(line.value); });
  line.addEventListener("paste", () => setTimeout(() => applyLine(line.value), 0));
  byId("copy").addEventListener("click", () => {
    line.select();
    if (navigator.clipboard) navigator.clipboard.writeText(line.value).catch(() => document.execCommand("copy"));
    else document.execCommand("copy");
  });
  byId("show-configurator").addEventListener("click", () => showView("configurator"));
  byId("show-matrix").addEventListener("click", () => showView("matrix"));
  update();
  window.tfoReady = true;
});

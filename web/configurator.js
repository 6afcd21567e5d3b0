// SPDX-License-Identifier: Apache-2.0
// The configurator: both sides of a pair, set by their controls or by the
// console input line they make, and the line decided as the console
// decides it (answer.js shows the answer). The controls express only what
// the console accepts, as the library says it.
import { encoder } from "./library.js";
import { showAnswer, showFailure, startTrace } from "./answer.js";
import { editLongLines } from "./long_line.js";
import { byId, copyText } from "./page.js";

let library = null;
let remember = () => {};  // the address's keeper (address.js)
let decidedAny = false;   // whether the sides have shown a decided pair
const modeCount = (set) => [...Array(8).keys()].filter((bit) => (set >> bit) & 1).length;
// Which ways of giving the two sides a line can take, as the library reads
// lines: "preferred explicit" is a preferred local side beside explicit
// distant sets.
const sideForms = new Set();
const state = {
  local: { type: "FR_AMR", given: "preferred", number: 12, acs: 0x95, scs: 0xff, macs: 4, om: true },
  distant: { type: "HR_AMR", given: "preferred", number: 10, acs: 0x15, scs: 0x3f, macs: 3, om: false },
};

// ---- The console input line of the page's pair ------------------------------

function sidePart(side) {
  if (side.given === "preferred") return `${side.type} ${side.number}`;
  return `${side.type} ${library.setText(side.acs)} ${library.setText(side.scs)} ${side.macs} ${side.om ? "y" : "n"}`;
}

export const lineOfPage = () => `${sidePart(state.local)}    ${sidePart(state.distant)}`;

// ---- The two sides ----------------------------------------------------------

// A control's name: its label's visible words, then the side, so that names
// tell the sides apart (given whole: a hidden part of a label would be read
// with a stray blank before it).
const sideName = (words, name) => `aria-label="${words}, ${name} side"`;

function buildSide(name) {
  const id = (what) => `${name}-${what}`;
  const rows = library.amrModes.map((mode, i) => {
    const bit = 7 - i;
    return `<tr><th scope="row">${mode}</th>
      <td><input type="checkbox" id="${id(`acs-${bit}`)}" aria-label="${mode} in the ${name} ACS"
        aria-describedby="${id(`why-${bit}`)} ${id("acs-full")}"></td>
      <td><input type="checkbox" id="${id(`scs-${bit}`)}" aria-label="${mode} in the ${name} SCS"
        aria-describedby="${id(`why-${bit}`)}"></td>
      <td class="why" id="${id(`why-${bit}`)}"></td></tr>`;
  }).join("");
  byId(name).insertAdjacentHTML("beforeend", `
    <div class="row">
      <label for="${id("type")}">Codec type</label>
      <select id="${id("type")}" ${sideName("Codec type", name)}>${library.types.map((t) => `<option>${t}</option>`).join("")}</select>
    </div>
    <div class="row" role="radiogroup" aria-label="How the ${name} side is given">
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
      <p class="note" id="${id("acs-full")}" hidden></p>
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
  const rule = library.rules(side.type);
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
  if (given === "explicit" && library.rules(state[other].type).explicit) state[other].given = "explicit";
  else if (given === "preferred") state[other].given = "preferred";
  if (!sideForms.has(formOf())) state[changed].given = given === "explicit" ? "preferred" : "explicit";
  fitSide(state[other]);
  fitSide(state[changed]);
}

// Why a side cannot be given by explicit sets, or "" when it can.
function whyNotExplicit(name) {
  const side = state[name];
  if (!library.rules(side.type).explicit) return `A ${side.type} side is given by a preferred configuration number only.`;
  const other = name === "local" ? "distant" : "local";
  const form = name === "local" ? `explicit ${state.distant.given}` : `${state.local.given} explicit`;
  if (sideForms.has(form) || library.rules(state[other].type).explicit) return "";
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

// Why a mode's boxes cannot change, or "" when both can (a full ACS's
// limit is said once, under the table).
function whyModeFixed(side, rule, bit) {
  const mode = 1 << bit;
  if ((rule.modes & mode) === 0) return `not in ${side.type}`;
  if (side.acs & mode) return modeCount(side.acs) === 1 ? "the ACS's one mode" : "in the ACS";
  if (modeCount(side.acs) >= rule.largestMacs) return "ACS full";
  return "";
}

// Each preferred configuration number of a type with its ACS's modes
// ("10.2 6.70 5.90 4.75"), as the library gives them; none for a GSM type.
const preferredModeNames = new Map();
function preferredModes(type) {
  if (!preferredModeNames.has(type)) {
    const { local, localAcs = [] } = library.matrix(type, type);
    const names = (acs) => {
      const modes = acs.length === library.wbModes.length ? library.wbModes : library.amrModes;
      return [...acs].map((c, i) => (c === "x" ? modes[i] : "")).filter((n) => n).join(" ");
    };
    preferredModeNames.set(type, new Map(local.flatMap((n, i) => (localAcs[i] ? [[n, names(localAcs[i])]] : []))));
  }
  return preferredModeNames.get(type);
}

function showSide(name) {
  const side = state[name];
  const rule = library.rules(side.type);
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
  const modes = preferredModes(side.type);
  value("number").innerHTML = numbers.map((n) => `<option value="${n}">${n}${modes.has(n) ? ` — ${modes.get(n)}` : ""}`
    + "</option>").join("");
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
  const full = modeCount(side.acs) >= rule.largestMacs && rule.largestMacs < modeCount(rule.modes);
  value("acs-full").textContent = full ? `The ACS is full: a ${side.type} ACS holds ${rule.largestMacs} modes at most.` : "";
  value("acs-full").hidden = !full;
  value("om").checked = side.om;
  byId(name).querySelector(".gsm-note").hidden = !gsm;
  byId(name).querySelector(".amr-sets").hidden = gsm;
  byId(name).querySelector(".preferred").hidden = side.given !== "preferred";
  byId(name).querySelector(".explicit").hidden = side.given !== "explicit";
}

// ---- The line ---------------------------------------------------------------------

// A module that failed is dropped: the page shows the failure, no verdict,
// and decides the line again once a new module has started.
let restarting = false;
export function moduleFailed(error) {
  showFailure(String(error.message ?? error));
  if (restarting) return;
  restarting = true;
  library.restart().then(() => {
    restarting = false;
    decideLine(byId("line").value, { typed: true, address: false });
  }).catch((again) => showFailure(String(again.message ?? again)));
}

// The change the user picks becomes the pair shown.
function choose(line) {
  decideLine(line, { push: true });
  byId("verdict").focus();
}

// Decides the line; an accepted line sets the sides, a refused one keeps
// the line as typed and marks the sides as not matching it.
export function decideLine(text, { push = false, typed = false, address = true, fromControls = false } = {}) {
  // The box holds no line ends: a CR (which the console reads as a blank) is
  // shown as a blank, and said, so that the box, the address and the verdict
  // are of one line.
  const held = typed ? text : text.replace(/[\r\n]/g, " ");
  byId("line-held").hidden = typed || held === text;
  text = held;
  const line = { text, bytes: encoder.encode(text) };
  if (!typed) byId("line").value = text;
  try {
    const answer = library.decide(line.bytes);
    const { accepted } = answer;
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
    decidedAny ||= accepted;
    byId("controls-note").hidden = accepted || blank;
    byId("controls-note").textContent = decidedAny ? "The sides below show the last pair decided, not the line above."
      : "No pair is decided yet: the sides below are the page's first pair, not the line above.";
    for (const name of ["local", "distant"]) byId(name).classList.toggle("stale", !accepted && !blank);
    showAnswer(library, answer, line, choose);
  } catch (error) {
    moduleFailed(error);
    return;
  }
  settled(typed);
  if (address) remember(push);
}

// The line of a preferred pair, as the matrix opens it.
export function openPreferred(localType, localNumber, distantType, distantNumber) {
  Object.assign(state.local, { type: localType, given: "preferred", number: localNumber });
  Object.assign(state.distant, { type: distantType, given: "preferred", number: distantNumber });
  showSide("local");
  showSide("distant");
  decideLine(lineOfPage(), { push: true });
}

// Whether the configurator shows the pair of these two preferred configurations.
export const showsPreferredPair = (localType, local, distantType, distant) => state.local.type === localType
  && state.distant.type === distantType && state.local.given === "preferred" && state.distant.given === "preferred"
  && state.local.number === local && state.distant.number === distant;

// The codec types of the two sides.
export const sideTypes = () => ({ local: state.local.type, distant: state.distant.type });

// Each input is decided at once (a decision takes a few milliseconds, a
// line of two million characters some tens); the address, which the browser
// lets a page replace only so often, follows once typing stops.
let addressing = null;
function lineTyped() {
  // What was about to be spoken is of a line that is no longer there.
  clearTimeout(speaking);
  decideLine(byId("line").value, { typed: true, address: false });
  clearTimeout(addressing);
  addressing = setTimeout(() => remember(false), 400);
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

// The pairs of side forms a line can take: a pair of each, read by the library.
function learnSideForms() {
  const sides = { preferred: "FR_AMR 12", explicit: "FR_AMR x--x-x-x xxxxxxxx 4 y" };
  for (const local of ["preferred", "explicit"]) {
    for (const distant of ["preferred", "explicit"]) {
      if (library.decide(encoder.encode(`${sides[local]} ${sides[distant]}`)).accepted) {
        sideForms.add(`${local} ${distant}`);
      }
    }
  }
}

// The verdict's text and the result table stand under its banner: wide,
// beside the controls, with the trace, the changes and the console's text;
// narrow, the controls follow the table, and those come after the controls,
// so that a phone's first screen holds the line, the verdict and its table.
// Moved, not merely drawn elsewhere, so that the order of reading and of the
// keyboard is the order seen.
function placeDetails(wide) {
  const more = byId("decided-more");
  byId("verdict").after(byId("details"));
  byId("details").prepend(byId("verdict-text"));
  if (wide) {
    byId("result-wrap").after(byId("why"));
    byId("decided").append(more);
  } else {
    byId("configurator").querySelector(".controls").after(more);
    more.prepend(byId("why"));
  }
}

// keeper(push) keeps the page's address.
export function startConfigurator(theLibrary, keeper) {
  library = theLibrary;
  remember = keeper;
  const wide = matchMedia("(min-width: 64rem)");
  placeDetails(wide.matches);
  wide.addEventListener("change", (event) => placeDetails(event.matches));
  learnSideForms();
  for (const name of ["local", "distant"]) {
    buildSide(name);
    fitSide(state[name]);
    showSide(name);
  }
  startTrace();
  const line = byId("line");
  line.addEventListener("input", lineTyped);
  const flushEdit = editLongLines(line, lineTyped);
  line.addEventListener("keydown", (event) => {
    if (event.key !== "Enter") return;
    flushEdit();
    clearTimeout(addressing);
    decideLine(line.value, { push: true, typed: true });
  });
  // The marks follow the box's text as it scrolls.
  line.addEventListener("scroll", () => { byId("line-marks").scrollLeft = line.scrollLeft; });
  byId("copy-output").addEventListener("click", () => copyText(byId("output").textContent, "Copied."));
  byId("copy-link").addEventListener("click", () => copyText(location.href, "Link copied."));
}

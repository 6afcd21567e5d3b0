// SPDX-License-Identifier: Apache-2.0
// The configurator's answer to a line: the verdict as a banner, what the
// console says of the line (a refusal's note under the box, its word marked
// in the box), the sets as a picture, the trace and the changes to make.
import { decoder } from "./library.js";
import { byId, kindBadge, kindIcon } from "./page.js";

// ---- The banner ------------------------------------------------------------------

// look: a kind's id, "refused", "other" (a comment or command: no pair, no
// fault either) or "neutral".
function showBanner(look, words, text) {
  const verdict = byId("verdict");
  verdict.className = `banner ${look}`;
  byId("kind-icon").innerHTML = look === "neutral" || look === "other" ? "" : kindIcon(look);
  byId("kind-words").textContent = words;
  byId("verdict-text").textContent = text;
  byId("verdict-text").className = `banner-text ${look}`;
  byId("verdict-text").hidden = text === "";
}

// ---- The line box: the refused or ignored words marked in it ---------------------

const MARKED_BYTES = 1 << 14;

function markLine(answer, line) {
  const marks = byId("line-marks");
  const refused = answer.refusedSize > 0;
  // The words ignored are marked too, though not a '#' label.
  const ignored = answer.ignoredSize > 0 && line.bytes[answer.ignoredAt] !== 0x23;
  marks.replaceChildren();
  if (!refused && !ignored) return;
  const [at, size] = refused ? [answer.refusedAt, answer.refusedSize] : [answer.ignoredAt, answer.ignoredSize];
  // The marks' text ends at MARKED_BYTES: laying out a line of millions of
  // characters twice would hold up the page.
  const text = (from, to) => decoder.decode(line.bytes.subarray(Math.min(from, MARKED_BYTES), Math.min(to, MARKED_BYTES)));
  const mark = document.createElement("mark");
  mark.className = refused ? "refused" : "ignored";
  mark.textContent = text(at, at + size);
  marks.append(text(0, at), mark, text(at + size, line.bytes.length));
  // In the frame, where the box is laid out anyway.
  requestAnimationFrame(() => { marks.scrollLeft = byId("line").scrollLeft; });
}

// The notes of a refusal (what the refused place accepts), said under the box.
function showRefusalNote(notes) {
  const note = byId("refusal-note");
  note.textContent = notes.join(" ");
  note.hidden = notes.length === 0;
  byId("line").setAttribute("aria-describedby", note.hidden ? "line-note" : "line-note refusal-note");
}

// What `tfo --batch` says of the line.
function showMessages(answer, { shownElsewhere }) {
  const list = byId("messages");
  list.replaceChildren(...answer.messages.map((message) => {
    const item = document.createElement("li");
    item.textContent = message;
    return item;
  }));
  if (answer.messageCount > answer.messages.length) {
    const item = document.createElement("li");
    item.textContent = `… and ${answer.messageCount - answer.messages.length} more messages.`;
    list.append(item);
  }
  list.hidden = answer.messageCount === 0 || answer.messageCount <= shownElsewhere;
}

// ---- The sets as a picture ---------------------------------------------------------

const COMPUTED = [
  ["iACS", "immediate ACS: the modes TFO starts on"],
  ["oACS", "optimised ACS: the modes TFO can move to"],
  ["cSCS", "common SCS: the modes both sides support"],
];

// Each side's ACS and SCS beside the computed sets, a mode a row, the
// columns in the console's order (SCS ACS | iACS oACS cSCS | ACS SCS); a
// mode a set holds is a filled cell. The cells keep the console's x and -, for
// copying and for screen readers.
function buildResultTable(library, answer) {
  const names = answer.wideband ? library.wbModes : library.amrModes;
  const sideHead = (name, side) => `<th scope="colgroup" colspan="2" class="group">${name}
    <span class="facts">MACS ${side.macs} <span class="nowrap">· OM ${side.om ? "yes" : "no"}</span></span></th>`;
  const groups = [
    ["local", [answer.local.scs, answer.local.acs]],
    ["computed", [answer.iACS, answer.oACS, answer.cSCS]],
    ["distant", [answer.distant.acs, answer.distant.scs]],
  ];
  byId("result").querySelector("thead").innerHTML = `<tr><th scope="col" rowspan="2">Mode</th>
    ${sideHead("Local", answer.local)}<th scope="colgroup" colspan="3" class="group computed">Computed</th>
    ${sideHead("Distant", answer.distant)}</tr>
    <tr><th scope="col" class="first">SCS</th><th scope="col">ACS</th>${COMPUTED.map(([name, title], i) =>
    `<th scope="col" class="computed${i === 0 ? " first" : ""}"><abbr title="${title}">${name}</abbr></th>`).join("")}
    <th scope="col" class="first">ACS</th><th scope="col">SCS</th></tr>`;
  // A screen reader reads a cell as "10.2 in the local ACS" (or "not in");
  // the cell's own text stays the console's, for copying.
  const setNames = { local: ["SCS", "ACS"], computed: COMPUTED.map(([name]) => name), distant: ["ACS", "SCS"] };
  const setWords = (group, i) => (group === "computed" ? setNames.computed[i] : `${group} ${setNames[group][i]}`);
  byId("result").querySelector("tbody").innerHTML = names.map((mode, row) => {
    const bit = names.length - 1 - row;
    return `<tr><th scope="row">${mode}</th>${groups.map(([group, sets]) => sets.map((set, i) => {
      const on = (set >> bit) & 1;
      const classes = [on ? "on" : "off", group === "computed" ? "computed" : "", i === 0 ? "first" : ""];
      const said = `${mode} ${on ? "in" : "not in"} the ${setWords(group, i)}`;
      return `<td class="${classes.join(" ").trim()}" aria-label="${said}">${on ? "x" : "-"}</td>`;
    }).join("")).join("")}</tr>`;
  }).join("");
}

// ---- The trace -----------------------------------------------------------------------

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
    // A step that computes a set names it first, and lights its column.
    const computes = /^(iACS|oACS|cSCS)( =|:)/.exec(step.text);
    if (computes) {
      item.dataset.set = computes[1];
      item.tabIndex = 0;
      item.className = "computes";
    }
    if (i === deciding) {
      const mark = document.createElement("mark");
      mark.textContent = step.text;
      const words = document.createElement("span");
      words.className = "visually-hidden";
      words.textContent = " (the deciding test)";
      item.append(mark, words);
      item.classList.add("deciding-test");
    } else {
      item.textContent = step.text;
    }
    list.append(item);
  });
}

// The result table's column of a computed set lit, or none (name null).
function lightSet(name) {
  const column = COMPUTED.findIndex(([set]) => set === name);
  for (const lit of byId("result").querySelectorAll(".lit")) lit.classList.remove("lit");
  if (column < 0) return;
  // The computed sets' columns follow the mode's and the local side's two.
  for (const row of byId("result").querySelectorAll("tbody tr")) row.children[3 + column].classList.add("lit");
  byId("result").querySelectorAll("thead tr:last-child th")[2 + column].classList.add("lit");
}

export function startTrace() {
  const trace = byId("trace");
  const light = (event) => lightSet(event.target.closest?.("li[data-set]")?.dataset.set ?? null);
  trace.addEventListener("focusin", light);
  trace.addEventListener("pointerover", light);
  trace.addEventListener("focusout", () => lightSet(null));
  trace.addEventListener("pointerleave", () => lightSet(null));
}

// ---- What to change ------------------------------------------------------------------

// The best changes within both sides' equipment, for a verdict that is not
// immediate TFO: a line each (its kind's shape, the line, the change), each
// a button that makes it the pair shown.
function showSuggestions(library, answer, bytes, choose) {
  const section = byId("suggestions");
  section.hidden = answer.kind === "immediate";
  if (section.hidden) return;
  const found = library.suggest(bytes);
  byId("suggestions-note").textContent = found.note !== "" ? `Nothing to change: ${found.note}.`
    : `The best of ${found.better} changed pairs with a better verdict (${found.searched} searched), `
      + "within each side's equipment:";
  byId("suggestion-list").replaceChildren(...found.suggestions.map((suggestion) => {
    const kind = library.kind(suggestion.kind);
    const button = document.createElement("button");
    button.type = "button";
    button.className = "suggestion";
    button.title = `${kind.words}: ${suggestion.verdict_line}`;
    const code = document.createElement("code");
    code.textContent = suggestion.suggestion;
    const changed = document.createElement("span");
    changed.className = "changed";
    changed.textContent = suggestion.changed;
    const verdict = document.createElement("span");
    verdict.className = "changed-verdict";
    verdict.textContent = suggestion.verdict_line;
    // The name starts with the visible line, so that it can be spoken to.
    button.append(kindBadge(kind.id), code, changed, verdict);
    button.addEventListener("click", () => choose(suggestion.suggestion));
    const item = document.createElement("li");
    item.append(button);
    return item;
  }));
}

// ---- The answer ------------------------------------------------------------------------

// The verdict's table and what follows it (on a phone, after the controls).
function showDecided(shown) {
  byId("decided").hidden = !shown;
  byId("decided-more").hidden = !shown;
}


// Shows the library's answer to the line ({text, bytes}); choose(line) is
// called with a change the user picks.
export function showAnswer(library, answer, line, choose) {
  const { accepted } = answer;
  const blank = line.text.trim() === "";
  const notes = answer.note === null || blank ? [] : [answer.note];
  showDecided(accepted);
  byId("line").setAttribute("aria-invalid", String(answer.kind === "refused" && !blank));
  markLine(answer, line);
  showRefusalNote(notes);
  showMessages(answer, { shownElsewhere: accepted ? 0 : 1 + notes.length });
  if (blank) {
    // Nothing typed yet: nothing refused either.
    showBanner("neutral", "Type a pair, such as FR_AMR 12 HR_AMR 10.", "");
    byId("messages").hidden = true;
    return;
  }
  if (!accepted) {
    if (answer.kind === "refused") showBanner("refused", "Refused", answer.message.trim());
    else showBanner("other", "No pair", `${library.lineKind(answer.line_kind).words}: no pair to decide.`);
    return;
  }
  const kind = library.kind(answer.kind);
  showBanner(kind.id, kind.words, answer.text.trim());
  byId("result-wrap").hidden = !answer.table;
  if (answer.table) buildResultTable(library, answer);
  byId("output").textContent = answer.output;
  showTrace(answer.steps);
  showSuggestions(library, answer, line.bytes, choose);
}

// The page shows no verdict while the decision is started afresh.
export function showFailure(why) {
  showBanner("refused", "The decision failed", `${why}; it is being started afresh.`);
  showDecided(false);
  byId("messages").hidden = true;
  byId("controls-note").hidden = false;
}

// SPDX-License-Identifier: Apache-2.0
// Edits of a very long line, made by the page itself: the browser's own
// editing of a text box that holds two million characters holds the page
// for a third of a second at a paste and a key, while setting the box's
// value takes a few milliseconds (and its layout, in a task of its own, a
// tenth of a second). Short lines keep the browser's editing and its undo.
const LONG = 100000;

// What a text box makes of a pasted text: each line end a blank.
const oneLine = (text) => text.replace(/\r\n|[\r\n]/g, " ");

const isLow = (value, at) => /[\udc00-\udfff]/.test(value[at] ?? "");

// The part of the value an edit replaces, and with what; null for an edit
// the browser is left to make.
function editOf(event, value, start, end) {
  const text = oneLine(event.data ?? event.dataTransfer?.getData("text/plain") ?? "");
  switch (event.inputType) {
    case "insertText": case "insertFromPaste": case "insertFromDrop": case "insertReplacementText":
      return { from: start, to: end, text };
    case "deleteContentBackward":
      return { from: start < end ? start : Math.max(0, start - (isLow(value, start - 1) ? 2 : 1)), to: end, text: "" };
    case "deleteContentForward":
      return { from: start, to: start < end ? end : Math.min(value.length, end + (isLow(value, end + 1) ? 2 : 1)), text: "" };
    case "deleteByCut": case "deleteByDrag":
      return { from: start, to: end, text: "" };
    default:
      return null;
  }
}

// Makes the box's edits itself once its line is long, each in a task of
// its own after the key (the browser lays the box out in another), and
// calls edited() in the task after, as an input event would. Gives the
// function that puts an edit still to come in the box at once.
export function editLongLines(box, edited) {
  let pending = null;  // {value, caret}, not yet in the box
  const apply = () => {
    if (!pending) return;
    box.value = pending.value;
    box.setSelectionRange(pending.caret, pending.caret);
    pending = null;
    setTimeout(edited);
  };
  box.addEventListener("beforeinput", (event) => {
    const value = pending?.value ?? box.value;
    if (value.length + (event.data?.length ?? 0) < LONG) return;
    const [start, end] = pending ? [pending.caret, pending.caret] : [box.selectionStart, box.selectionEnd];
    const edit = editOf(event, value, start, end);
    if (!edit) {
      apply();  // the browser's edit is made on the line as it stands
      return;
    }
    event.preventDefault();
    if (!pending) setTimeout(apply);
    pending = { value: value.slice(0, edit.from) + edit.text + value.slice(edit.to), caret: edit.from + edit.text.length };
  });
  return apply;
}

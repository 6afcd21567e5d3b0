// SPDX-License-Identifier: Apache-2.0
// What every view of the page does with the document: find its elements,
// draw a kind of verdict as its shape, download and copy text.

export const byId = (id) => document.getElementById(id);

// A kind's shape (index.html draws them): a check for immediate TFO, a turn
// for a modification, crossed arrows for a codec mismatch, a barred circle
// for no TFO, an octagon for a refusal. Hidden from screen readers, which
// read the kind's words.
export const kindIcon = (id) =>
  `<svg class="icon" aria-hidden="true" focusable="false"><use href="#icon-${id}"></use></svg>`;

// A kind's mark: its shape on its colour, as markup and as an element.
export const kindBadgeMarkup = (id) => `<span class="badge ${id}" aria-hidden="true">${kindIcon(id)}</span>`;

export function kindBadge(id) {
  const holder = document.createElement("span");
  holder.innerHTML = kindBadgeMarkup(id);
  return holder.firstChild;
}

// parts: a text, or the parts of a blob.
export function downloadText(name, parts, type) {
  const link = document.createElement("a");
  link.href = URL.createObjectURL(new Blob(Array.isArray(parts) ? parts : [parts], { type }));
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

export function copyText(text, done) {
  const feedback = byId("copy-feedback");
  feedback.textContent = "";
  navigator.clipboard.writeText(text)
    .then(() => { feedback.textContent = done; })
    .catch(() => { feedback.textContent = "Could not copy: select the text and copy it."; });
}

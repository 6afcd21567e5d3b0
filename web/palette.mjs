// SPDX-License-Identifier: Apache-2.0
// The page's colours and the kinds' shapes from palette.json, the one
// palette the page and the Python package share: its CSS custom properties
// (--NAME, and --KIND, --on-KIND and --KIND-edge for a kind), each kind's
// class, and an SVG symbol a kind (#icon-KIND) for the page's sprite.
// node palette.mjs PALETTE DIST writes DIST/palette.css and puts the symbols
// into DIST/index.html in place of its "kinds' shapes" comment.
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath } from "node:url";

const themes = ["light", "dark"];
const shapesPlace = "<!-- the kinds' shapes, from palette.json -->";

// The custom properties of one theme, each name with its value.
export function properties(palette, theme) {
  const named = Object.entries(palette.page[theme]).map(([name, value]) => [`--${name}`, value]);
  for (const [kind, { [theme]: colour }] of Object.entries(palette.kinds)) {
    named.push([`--${kind}`, colour.fill], [`--on-${kind}`, colour.mark], [`--${kind}-edge`, colour.edge]);
  }
  return named;
}

export function paletteCss(palette) {
  const block = (theme, indent) => properties(palette, theme).map(([name, value]) => `${indent}${name}: ${value};`)
    .join("\n");
  const kinds = Object.keys(palette.kinds).map((kind) =>
    `.${kind} { --kind: var(--${kind}); --on-kind: var(--on-${kind}); --kind-edge: var(--${kind}-edge); }`);
  return [`/* Made from palette.json by palette.mjs. */`, `:root {\n${block(themes[0], "  ")}\n}`,
    `@media (prefers-color-scheme: dark) {\n  :root {\n${block(themes[1], "    ")}\n  }\n}`, ...kinds, ""].join("\n");
}

export const paletteSymbols = (palette) => Object.entries(palette.kinds)
  .map(([kind, { shape }]) => `<symbol id="icon-${kind}" viewBox="0 0 24 24">${shape}</symbol>`).join("\n    ");

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [paletteFile, dist] = process.argv.slice(2);
  const palette = JSON.parse(readFileSync(paletteFile, "utf8"));
  writeFileSync(join(dist, "palette.css"), paletteCss(palette));
  const page = readFileSync(join(dist, "index.html"), "utf8");
  if (!page.includes(shapesPlace)) throw new Error(`index.html has no ${shapesPlace}`);
  writeFileSync(join(dist, "index.html"), page.replace(shapesPlace, paletteSymbols(palette)));
}

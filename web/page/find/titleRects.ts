/** Client rectangles of a range of the title field's text, which a text field cannot give. */

const COPIED = [
  "boxSizing",
  "width",
  "paddingTop",
  "paddingRight",
  "paddingBottom",
  "paddingLeft",
  "borderTopWidth",
  "borderRightWidth",
  "borderBottomWidth",
  "borderLeftWidth",
  "borderStyle",
  "fontFamily",
  "fontSize",
  "fontWeight",
  "fontStyle",
  "fontVariant",
  "letterSpacing",
  "lineHeight",
  "textTransform",
  "textIndent",
  "textAlign",
  "direction",
  "tabSize",
  "wordSpacing",
] as const;

/** Measures with a hidden copy of the field that repeats its typography over its own box. */
export function titleRangeRects(
  field: HTMLTextAreaElement | HTMLInputElement,
  start: number,
  end: number,
): DOMRect[] {
  const style = getComputedStyle(field);
  const mirror = document.createElement("div");
  for (const property of COPIED) mirror.style[property] = style[property];
  const box = field.getBoundingClientRect();
  Object.assign(mirror.style, {
    position: "fixed",
    left: `${box.left}px`,
    top: `${box.top - field.scrollTop}px`,
    visibility: "hidden",
    whiteSpace: field instanceof HTMLTextAreaElement ? "pre-wrap" : "pre",
    overflowWrap: "break-word",
    pointerEvents: "none",
  });
  const hit = document.createElement("span");
  hit.textContent = field.value.slice(start, end);
  mirror.append(field.value.slice(0, start), hit, field.value.slice(end));
  document.body.append(mirror);
  const rects = [...hit.getClientRects()];
  mirror.remove();
  return rects;
}

import { el } from "./dom";
import { LINK_FORM_ICONS, LINK_FORM_LABELS, type LinkForm } from "./linkFormChoices";

const VIEWPORT_GAP = 6;

/** Places a popup below an anchor, kept inside the window. */
function placeBelow(popup: HTMLElement, anchor: DOMRect): void {
  const width = popup.offsetWidth;
  const height = popup.offsetHeight;
  const left = Math.max(
    VIEWPORT_GAP,
    Math.min(anchor.left, window.innerWidth - width - VIEWPORT_GAP),
  );
  let top = anchor.bottom + VIEWPORT_GAP;
  if (top + height > window.innerHeight - VIEWPORT_GAP)
    top = Math.max(VIEWPORT_GAP, anchor.top - height - VIEWPORT_GAP);
  popup.style.left = `${left}px`;
  popup.style.top = `${top}px`;
  popup.style.visibility = "visible";
}

/** An open "Paste as" list box. */
export interface PasteMenuView {
  highlight: (index: number) => void;
  close: () => void;
}

/** Shows the "Paste as" list box under a card; pressing on it keeps the editor focused. */
export function showPasteMenu(options: {
  host: HTMLElement;
  anchor: HTMLElement;
  forms: readonly LinkForm[];
  active: number;
  dark: boolean;
  onHover: (index: number) => void;
  onPick: (index: number) => void;
  onOutside: () => void;
}): PasteMenuView {
  const items = options.forms.map((form, index) => {
    const option = el(
      "div",
      {
        role: "option",
        class: "pgw-paste-menu-option",
        "data-icon": LINK_FORM_ICONS[form],
        "data-form": form,
        id: `pgw-paste-${form}`,
      },
      [LINK_FORM_LABELS[form]],
    );
    option.addEventListener("mouseenter", () => options.onHover(index));
    option.addEventListener("click", () => options.onPick(index));
    return option;
  });
  const menu = el(
    "div",
    {
      role: "listbox",
      "aria-label": "Paste as",
      class: `pgw-paste-menu${options.dark ? " dark" : ""}`,
      "data-testid": "paste-menu",
    },
    [el("div", { class: "pgw-paste-menu-heading", role: "presentation" }, ["Paste as"]), ...items],
  );
  menu.style.position = "fixed";
  menu.style.visibility = "hidden";
  menu.addEventListener("mousedown", (event) => event.preventDefault());
  options.host.append(menu);
  const place = () => placeBelow(menu, options.anchor.getBoundingClientRect());
  const highlight = (index: number) => {
    items.forEach((item, i) => item.setAttribute("aria-selected", String(i === index)));
    menu.setAttribute("aria-activedescendant", items[index]?.id ?? "");
  };
  highlight(options.active);
  place();
  const resize = typeof ResizeObserver === "undefined" ? null : new ResizeObserver(place);
  resize?.observe(options.anchor);
  const onPointer = (event: PointerEvent | MouseEvent) => {
    if (!menu.contains(event.target as Node)) options.onOutside();
  };
  window.addEventListener("scroll", place, true);
  document.addEventListener("pointerdown", onPointer, true);
  return {
    highlight,
    close: () => {
      resize?.disconnect();
      window.removeEventListener("scroll", place, true);
      document.removeEventListener("pointerdown", onPointer, true);
      menu.remove();
    },
  };
}

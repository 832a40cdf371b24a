/** How the user last gave input. */
export type InputModality = "pointer" | "keyboard";

const MODIFIERS = new Set(["Shift", "Meta", "Control", "Alt"]);

let modality: InputModality = "pointer";

if (typeof window !== "undefined") {
  window.addEventListener("pointerdown", () => (modality = "pointer"), true);
  window.addEventListener(
    "keydown",
    (event) => {
      if (!MODIFIERS.has(event.key)) modality = "keyboard";
    },
    true,
  );
}

/** The last input modality; surfaces opened from the keyboard skip their entrance animation. */
export function lastInputModality(): InputModality {
  return modality;
}

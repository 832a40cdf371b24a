import { createStore } from "../createStore";

/** The scheme the app is drawn in. */
export type ColorScheme = "light" | "dark";

function rootIsDark(): boolean {
  return typeof document !== "undefined" && document.documentElement.classList.contains("dark");
}

const scheme = createStore<ColorScheme>(
  () => (rootIsDark() ? "dark" : "light"),
  (value) => {
    if (typeof document !== "undefined")
      document.documentElement.classList.toggle("dark", value === "dark");
  },
);

/** Sets the scheme: the root class `dark` is present exactly while it is dark. */
export function setColorScheme(value: ColorScheme): void {
  if (value !== scheme.get() || rootIsDark() !== (value === "dark")) scheme.set(value);
}

/** The effective scheme, as the root class shows it. */
export function getColorScheme(): ColorScheme {
  return scheme.get();
}

/** The effective scheme, re-rendering when it changes. */
export function useColorScheme(): ColorScheme {
  return scheme.use();
}

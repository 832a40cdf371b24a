/** Names of the colour tokens, without their "--" prefix. */
export type TokenName =
  | "background"
  | "foreground"
  | "card"
  | "card-foreground"
  | "popover"
  | "popover-foreground"
  | "primary"
  | "primary-foreground"
  | "secondary"
  | "secondary-foreground"
  | "muted"
  | "muted-foreground"
  | "accent"
  | "accent-foreground"
  | "destructive"
  | "border"
  | "input"
  | "ring"
  | "chart-1"
  | "chart-2"
  | "chart-3"
  | "chart-4"
  | "chart-5";

/** The stylesheet's HSL triplets for the light and dark schemes; tokens.css holds the same values. */
export const PALETTES: Record<"light" | "dark", Record<TokenName, string>> = {
  light: {
    background: "0 0% 100%",
    foreground: "0 0% 3.9%",
    card: "0 0% 100%",
    "card-foreground": "0 0% 3.9%",
    popover: "0 0% 100%",
    "popover-foreground": "0 0% 3.9%",
    primary: "0 0% 9%",
    "primary-foreground": "0 0% 98%",
    secondary: "0 0% 96.1%",
    "secondary-foreground": "0 0% 9%",
    muted: "0 0% 96.1%",
    "muted-foreground": "0 0% 45.1%",
    accent: "0 0% 96.1%",
    "accent-foreground": "0 0% 9%",
    destructive: "0 84.2% 60.2%",
    border: "0 0% 89.8%",
    input: "0 0% 89.8%",
    ring: "0 0% 63%",
    "chart-1": "12 76% 61%",
    "chart-2": "173 58% 39%",
    "chart-3": "197 37% 24%",
    "chart-4": "43 74% 66%",
    "chart-5": "27 87% 67%",
  },
  dark: {
    background: "0 0% 3.9%",
    foreground: "0 0% 98%",
    card: "0 0% 3.9%",
    "card-foreground": "0 0% 98%",
    popover: "0 0% 3.9%",
    "popover-foreground": "0 0% 98%",
    primary: "0 0% 98%",
    "primary-foreground": "0 0% 9%",
    secondary: "0 0% 14.9%",
    "secondary-foreground": "0 0% 98%",
    muted: "0 0% 14.9%",
    "muted-foreground": "0 0% 63.9%",
    accent: "0 0% 14.9%",
    "accent-foreground": "0 0% 98%",
    destructive: "0 70.9% 59.4%",
    border: "0 0% 14.9%",
    input: "0 0% 14.9%",
    ring: "300 0% 45%",
    "chart-1": "220 70% 50%",
    "chart-2": "160 60% 45%",
    "chart-3": "30 80% 55%",
    "chart-4": "280 65% 60%",
    "chart-5": "340 75% 55%",
  },
};

/** Ready colour strings of one scheme, for style values that cannot take classes. */
export interface ThemeColors {
  background: string;
  foreground: string;
  card: string;
  cardForeground: string;
  popover: string;
  popoverForeground: string;
  primary: string;
  primaryForeground: string;
  secondary: string;
  secondaryForeground: string;
  muted: string;
  mutedForeground: string;
  accent: string;
  accentForeground: string;
  destructive: string;
  border: string;
  input: string;
  ring: string;
  radius: string;
  chart1: string;
  chart2: string;
  chart3: string;
  chart4: string;
  chart5: string;
}

function colorsOf(palette: Record<TokenName, string>): ThemeColors {
  const hsl = (name: TokenName) => `hsl(${palette[name]})`;
  return {
    background: hsl("background"),
    foreground: hsl("foreground"),
    card: hsl("card"),
    cardForeground: hsl("card-foreground"),
    popover: hsl("popover"),
    popoverForeground: hsl("popover-foreground"),
    primary: hsl("primary"),
    primaryForeground: hsl("primary-foreground"),
    secondary: hsl("secondary"),
    secondaryForeground: hsl("secondary-foreground"),
    muted: hsl("muted"),
    mutedForeground: hsl("muted-foreground"),
    accent: hsl("accent"),
    accentForeground: hsl("accent-foreground"),
    destructive: hsl("destructive"),
    border: hsl("border"),
    input: hsl("input"),
    ring: hsl("ring"),
    radius: "0.625rem",
    chart1: hsl("chart-1"),
    chart2: hsl("chart-2"),
    chart3: hsl("chart-3"),
    chart4: hsl("chart-4"),
    chart5: hsl("chart-5"),
  };
}

/** The default palettes as colour strings. */
export const THEME: Record<"light" | "dark", ThemeColors> = {
  light: colorsOf(PALETTES.light),
  dark: colorsOf(PALETTES.dark),
};

/** The navigation layer's theme of one scheme. */
export interface NavTheme {
  dark: boolean;
  colors: {
    background: string;
    border: string;
    card: string;
    notification: string;
    primary: string;
    text: string;
  };
}

function navTheme(scheme: "light" | "dark"): NavTheme {
  const colors = THEME[scheme];
  return {
    dark: scheme === "dark",
    colors: {
      background: colors.background,
      border: colors.border,
      card: colors.card,
      notification: colors.destructive,
      primary: colors.primary,
      text: colors.foreground,
    },
  };
}

/** Navigation themes for both schemes, coloured from `THEME`. */
export const NAV_THEME: Record<"light" | "dark", NavTheme> = {
  light: navTheme("light"),
  dark: navTheme("dark"),
};

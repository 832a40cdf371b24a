import { fileURLToPath } from "node:url";
import type { Config } from "tailwindcss";
import animate from "tailwindcss-animate";
import plugin from "tailwindcss/plugin";

const webRoot = fileURLToPath(new URL("../..", import.meta.url));

const token = (name: string) => `hsl(var(--${name}) / <alpha-value>)`;
const pair = (name: string) => ({ DEFAULT: token(name), foreground: token(`${name}-foreground`) });

/** The utility-class model every component is styled with: tokens, 4 px unit, two breakpoints. */
export const tailwindConfig: Config = {
  content: [`${webRoot}/**/*.{ts,tsx,html}`, `!${webRoot}/node_modules/**`],
  darkMode: "class",
  // Hover styles would stick after a tap on touch screens.
  future: { hoverOnlyWhenSupported: true },
  theme: {
    screens: { sm: "640px", md: "768px" },
    extend: {
      colors: {
        border: token("border"),
        input: token("input"),
        ring: token("ring"),
        background: token("background"),
        foreground: token("foreground"),
        primary: pair("primary"),
        secondary: pair("secondary"),
        destructive: pair("destructive"),
        muted: pair("muted"),
        accent: pair("accent"),
        popover: pair("popover"),
        card: pair("card"),
      },
      borderRadius: {
        lg: "var(--radius)",
        md: "calc(var(--radius) - 2px)",
        sm: "calc(var(--radius) - 4px)",
      },
      boxShadow: {
        sm: "0 1px 1px rgb(0 0 0 / 0.05)",
        lg: "0 4px 10px rgb(0 0 0 / 0.05)",
        "2xl": "0 12px 38px rgb(0 0 0 / 0.05)",
      },
      fontFamily: {
        sans: [
          '"Pgw Arabic"',
          "-apple-system",
          "BlinkMacSystemFont",
          '"Segoe UI"',
          "Roboto",
          "Helvetica",
          "Arial",
          "sans-serif",
        ],
        mono: [
          "ui-monospace",
          "SFMono-Regular",
          "Menlo",
          "Monaco",
          "Consolas",
          '"Liberation Mono"',
          '"Courier New"',
          "monospace",
        ],
      },
    },
  },
  plugins: [
    animate,
    // Classes shared with the native build carry a web: prefix that in a browser always applies.
    plugin(({ addVariant }) => {
      addVariant("web", "&");
    }),
  ],
};

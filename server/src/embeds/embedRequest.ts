import { embedFrame, type EmbedKind } from "../../../web/editor/media-rules/linkForms.js";

type OptionRules = Readonly<Record<string, RegExp>>;

// Only what the client's link rules can produce is accepted, so no request can steer the inner
// frame anywhere but the service's own embed address.
const KIND_RULES: Readonly<
  Record<string, { id: RegExp; options: OptionRules; required?: string }>
> = {
  youtube: { id: /^[A-Za-z0-9_-]{11}$/, options: {} },
  vimeo: { id: /^\d{1,12}$/, options: { h: /^[0-9a-f]{6,20}$/ } },
  loom: { id: /^[0-9a-f]{32}$/, options: {} },
  figma: {
    id: /^[A-Za-z0-9]{10,40}$/,
    options: { type: /^(?:file|design|proto|board|slides)$/, node: /^\d{1,10}-\d{1,10}$/ },
  },
  spotify: {
    id: /^[A-Za-z0-9]{22}$/,
    options: { type: /^(?:track|album|playlist|episode|show)$/ },
  },
  maps: { id: /^embed$/, options: { pb: /^[A-Za-z0-9!._~%+,:-]{1,2000}$/ }, required: "pb" },
  x: { id: /^\d{1,20}$/, options: {} },
};

const THEME_RE = /^(?:dark|light)$/;

/** A checked embed request: the service frame's address and title. */
export interface EmbedTarget {
  kind: EmbedKind;
  src: string;
  title: string;
}

/** The embed a request names, or null when its kind, id or any option is not one the app makes. */
export function parseEmbedRequest(
  kind: string,
  id: string,
  query: Readonly<Record<string, unknown>>,
): EmbedTarget | null {
  const rules = Object.hasOwn(KIND_RULES, kind) ? KIND_RULES[kind] : undefined;
  if (!rules || !rules.id.test(id)) return null;
  const options: Record<string, string> = {};
  for (const [name, value] of Object.entries(query)) {
    if (typeof value !== "string") return null;
    if (name === "theme") {
      if (!THEME_RE.test(value)) return null;
      options.theme = value;
      continue;
    }
    const rule = Object.hasOwn(rules.options, name) ? rules.options[name] : undefined;
    if (!rule || !rule.test(value)) return null;
    options[name] = value;
  }
  if (rules.required && !(rules.required in options)) return null;
  const { src, title } = embedFrame(kind as EmbedKind, id, options);
  return { kind: kind as EmbedKind, src, title };
}

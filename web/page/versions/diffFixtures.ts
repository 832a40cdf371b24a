import type { EditorStateJson, JsonNode } from "./editorJson";

// Small saved-state builders for the diff's tests and benchmark.

export function text(value: string, extra: Partial<JsonNode> = {}): JsonNode {
  return {
    type: "text",
    text: value,
    format: 0,
    style: "",
    mode: "normal",
    detail: 0,
    version: 1,
    ...extra,
  };
}

export function paragraph(...children: JsonNode[]): JsonNode {
  return { type: "paragraph", direction: null, format: "", indent: 0, version: 1, children };
}

export function para(value: string): JsonNode {
  return paragraph(text(value));
}

export function link(url: string, ...children: JsonNode[]): JsonNode {
  return { type: "link", url, direction: null, format: "", indent: 0, version: 1, children };
}

export function image(mediaId: string): JsonNode {
  return { type: "pgw-image", mediaId, version: 1 };
}

export function list(...items: string[]): JsonNode {
  return {
    type: "list",
    listType: "bullet",
    start: 1,
    tag: "ul",
    direction: null,
    format: "",
    indent: 0,
    version: 1,
    children: items.map((item, index) => ({
      type: "listitem",
      value: index + 1,
      direction: null,
      format: "",
      indent: 0,
      version: 1,
      children: [text(item)],
    })),
  };
}

export function doc(...children: JsonNode[]): EditorStateJson {
  return {
    root: { type: "root", direction: null, format: "", indent: 0, version: 1, children },
  };
}

/** A page of `count` paragraphs, each a short sentence with its number. */
export function numberedPage(count: number, word = "line"): EditorStateJson {
  return doc(...Array.from({ length: count }, (_, i) => para(`${word} ${i} of the page`)));
}

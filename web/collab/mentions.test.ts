import { describe, expect, it } from "vitest";
import {
  decodeMentions,
  displayName,
  encodeMentions,
  filterCandidates,
  insertMention,
  mentionQuery,
  mentionToken,
  parseBody,
  type MentionPerson,
} from "./mentions";

const ada: MentionPerson = { id: "u1", name: "Ada", handle: "ada" };
const adaL: MentionPerson = { id: "u2", name: "Ada Lovelace", handle: "lovelace" };
const grace: MentionPerson = { id: "u3", name: "Grace Hopper", handle: "gh" };

describe("mention tokens", () => {
  it.each([
    ["Ada", "u1", "@[Ada](u1)"],
    ["  Ad]a\n ", "u1", "@[Ada](u1)"],
    ["]", "u1", "@[someone](u1)"],
    ["", "u1", "@[someone](u1)"],
    ["x".repeat(90), "u1", `@[${"x".repeat(80)}](u1)`],
  ])("%j becomes %s", (name, id, token) => {
    expect(mentionToken(name, id)).toBe(token);
    expect(parseBody(token)).toEqual([
      { kind: "mention", name: token.slice(2, token.indexOf("]")), userId: id },
    ]);
  });

  it.each<[string, string, MentionPerson[], string]>([
    ["a mention before a space", "hi @Ada there", [ada], "hi @[Ada](u1) there"],
    ["a name followed by a letter stays text", "hi @Adam", [ada], "hi @Adam"],
    [
      "the longer name is taken first",
      "@Ada Lovelace and @Ada.",
      [ada, adaL],
      "@[Ada Lovelace](u2) and @[Ada](u1).",
    ],
    ["a handle-only person", "ping @gh", [{ id: "u4", name: "", handle: "gh" }], "ping @[gh](u4)"],
  ])("encodes %s", (_name, text, people, body) => {
    const encoded = encodeMentions(text, people);
    expect(encoded).toBe(body);
    const decoded = decodeMentions(encoded);
    expect(encodeMentions(decoded.text, decoded.picked)).toBe(body);
  });

  it("parses a body into text and mentions", () => {
    expect(parseBody("<b>x</b> @[Ada](u1)!")).toEqual([
      { kind: "text", text: "<b>x</b> " },
      { kind: "mention", name: "Ada", userId: "u1" },
      { kind: "text", text: "!" },
    ]);
  });
});

describe("mention menus", () => {
  it("ranks a start of name above a word start above a contained match", () => {
    const people = [
      { id: "a", name: "Bob Marley", handle: null },
      grace,
      { id: "b", name: "Maria", handle: null },
      { id: "c", name: "Tamar", handle: null },
    ];
    expect(filterCandidates(people, "@Mar").map((p) => p.id)).toEqual(["b", "a", "c"]);
    expect(
      filterCandidates(
        Array.from({ length: 12 }, (_, i) => ({ ...ada, id: `${i}` })),
        "",
      ),
    ).toHaveLength(8);
  });

  it.each([
    ["@ad", 3, { start: 0, query: "ad" }],
    ["hi (@ad", 7, { start: 4, query: "ad" }],
    ["mail me@ad", 10, null],
    ["hi @", 4, { start: 3, query: "" }],
  ])("finds the query in %j", (text, caret, found) => {
    expect(mentionQuery(text, caret)).toEqual(found);
  });

  it("inserts the display name and a space", () => {
    expect(insertMention("hi @gr!", { start: 3, query: "gr" }, grace)).toEqual({
      text: "hi @Grace Hopper !",
      caret: 17,
    });
    expect(displayName({ name: " ", handle: "x" })).toBe("@x");
    expect(displayName({})).toBe("Someone");
  });
});

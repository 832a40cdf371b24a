import {
  $createParagraphNode,
  $createTextNode,
  $getRoot,
  BEFORE_INPUT_COMMAND,
  COMMAND_PRIORITY_CRITICAL,
  COMMAND_PRIORITY_HIGH,
  COMMAND_PRIORITY_LOW,
  COMMAND_PRIORITY_NORMAL,
  createEditor,
  KEY_DOWN_COMMAND,
  type CommandListenerPriority,
  type LexicalEditor,
  type ParagraphNode,
} from "lexical";
import { afterEach, describe, expect, it } from "vitest";
import { registerOneUpdatePerKey } from "./oneUpdatePerKey";

/** Counts the node map copies the editor makes: each new pending state is one. */
function countCopies(editor: LexicalEditor): () => number {
  let copies = 0;
  let pending: unknown = null;
  Object.defineProperty(editor, "_pendingEditorState", {
    get: () => pending,
    set: (value: unknown) => {
      if (value !== null && value !== pending) copies++;
      pending = value;
    },
  });
  return () => copies;
}

const LEVELS: [string, CommandListenerPriority][] = [
  ["critical", COMMAND_PRIORITY_CRITICAL],
  ["high", COMMAND_PRIORITY_HIGH],
  ["normal", COMMAND_PRIORITY_NORMAL],
  ["low", COMMAND_PRIORITY_LOW],
];

describe("registerOneUpdatePerKey", () => {
  let cleanup = () => {};
  afterEach(() => cleanup());

  function setUp(handledAt?: string) {
    const editor = createEditor({
      onError: (error) => {
        throw error;
      },
    });
    editor.update(() => $getRoot().append($createParagraphNode()), { discrete: true });
    const stop = registerOneUpdatePerKey(editor);
    const ran: string[] = [];
    const stops = [KEY_DOWN_COMMAND, BEFORE_INPUT_COMMAND].flatMap((command) =>
      LEVELS.map(([name, priority]) =>
        editor.registerCommand(
          command,
          () => {
            ran.push(name);
            return name === handledAt;
          },
          priority,
        ),
      ),
    );
    cleanup = () => {
      for (const unregister of stops) unregister();
      stop();
    };
    return { editor, ran, copies: countCopies(editor) };
  }

  it.each([
    ["keydown", KEY_DOWN_COMMAND, new KeyboardEvent("keydown", { key: "x" })],
    ["beforeinput", BEFORE_INPUT_COMMAND, new InputEvent("beforeinput", { data: "x" })],
  ] as const)(
    "runs every level of a %s once, in order, on one copy of the state",
    (_, command, event) => {
      const { editor, ran, copies } = setUp();
      editor.dispatchCommand(command, event);
      expect(ran).toEqual(["critical", "high", "normal", "low"]);
      expect(copies()).toBe(1);
    },
  );

  it("stops at the level that handles the key, running none twice", () => {
    const { editor, ran } = setUp("high");
    editor.dispatchCommand(KEY_DOWN_COMMAND, new KeyboardEvent("keydown", { key: "x" }));
    expect(ran).toEqual(["critical", "high"]);
  });

  it("commits what the levels change as one update", () => {
    const { editor } = setUp();
    const writers: CommandListenerPriority[] = [COMMAND_PRIORITY_HIGH, COMMAND_PRIORITY_LOW];
    const stopWriting = writers.map((priority) =>
      editor.registerCommand(
        KEY_DOWN_COMMAND,
        () => {
          $getRoot()
            .getFirstChildOrThrow<ParagraphNode>()
            .append($createTextNode(String(priority)));
          return false;
        },
        priority,
      ),
    );
    const commits: string[] = [];
    const stopListening = editor.registerUpdateListener(({ editorState }) =>
      commits.push(editorState.read(() => $getRoot().getTextContent())),
    );
    editor.dispatchCommand(KEY_DOWN_COMMAND, new KeyboardEvent("keydown", { key: "y" }));
    editor.update(() => {}, { discrete: true });
    expect(commits).toEqual(["31"]);
    stopListening();
    for (const unregister of stopWriting) unregister();
  });
});

import { $createParagraphNode, $createTextNode, $getRoot, createEditor } from "lexical";
import { expect, it } from "vitest";
import { $createCalloutNode, $isCalloutNode } from "./CalloutNode";
import { EDITOR_NODES } from "./editorNodes";
import { $createMediaNode } from "./MediaNode";
import { $createMentionNode } from "./MentionNode";
import { EDITOR_THEME } from "./theme";
import { $buildToggle, $isToggleNode } from "./ToggleNode";

it("draws toggles, callouts, mentions and media with their classes and data attributes", () => {
  const editor = createEditor({
    namespace: "forms",
    nodes: [...EDITOR_NODES],
    theme: EDITOR_THEME,
    onError: (error) => {
      throw error;
    },
  });
  const root = document.createElement("div");
  editor.setRootElement(root);
  editor.update(
    () => {
      $getRoot().append(
        $buildToggle([$createTextNode("T")], [], false),
        $createCalloutNode("\u{1F4CC}").append(
          $createParagraphNode().append($createMentionNode("user-1", "Ada")),
        ),
        $createMediaNode("video", { mediaId: "v" }),
      );
    },
    { discrete: true },
  );
  expect(root.querySelector(".pgw-toggle")?.getAttribute("data-open")).toBe("false");
  expect(root.querySelector(".pgw-toggle-title")?.textContent).toBe("T");
  expect(root.querySelector(".pgw-callout")?.getAttribute("data-emoji")).toBe("\u{1F4CC}");
  const mention = root.querySelector(".pgw-mention");
  expect([mention?.getAttribute("data-user-id"), mention?.getAttribute("spellcheck")]).toEqual([
    "user-1",
    "false",
  ]);
  const media = root.querySelector(".pgw-media.pgw-media-video");
  expect([media?.getAttribute("data-media-kind"), media?.textContent]).toEqual(["video", ""]);

  editor.update(
    () => {
      const [toggle, callout] = $getRoot().getChildren();
      if ($isToggleNode(toggle)) toggle.setOpen(true);
      if ($isCalloutNode(callout)) callout.setEmoji("\u2705");
    },
    { discrete: true },
  );
  expect(root.querySelector(".pgw-toggle")?.getAttribute("data-open")).toBe("true");
  expect(root.querySelector(".pgw-callout")?.getAttribute("data-emoji")).toBe("\u2705");
});

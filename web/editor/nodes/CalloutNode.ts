import { addClassNamesToElement } from "@lexical/utils";
import {
  $createParagraphNode,
  $isElementNode,
  createState,
  ElementNode,
  $getState,
  $setState,
  type EditorConfig,
  type LexicalNode,
} from "lexical";
import { cutCodePoints } from "./stateParsers";

/** The callout emoji choices, in menu order. */
export const CALLOUT_EMOJIS = [
  "\u{1F4A1}",
  "\u{1F4CC}",
  "\u26A0\uFE0F",
  "\u2705",
  "\u2757",
  "\u2139\uFE0F",
  "\u{1F525}",
  "\u{1F4DD}",
] as const;

/** The emoji of a new callout (a light bulb). */
export const DEFAULT_CALLOUT_EMOJI = CALLOUT_EMOJIS[0];

// An emoji with modifiers and joiners fits easily; anything longer is a peer storing junk.
const MAX_EMOJI_CODE_POINTS = 16;

const emojiState = createState("emoji", {
  parse: (value): string =>
    typeof value === "string" && value !== ""
      ? cutCodePoints(value, MAX_EMOJI_CODE_POINTS)
      : DEFAULT_CALLOUT_EMOJI,
});

/** A highlighted box of blocks headed by an emoji; a shadow root. */
export class CalloutNode extends ElementNode {
  override $config() {
    return this.config("pgw-callout", {
      extends: ElementNode,
      stateConfigs: [{ flat: true, stateConfig: emojiState }],
      $transform: (node: CalloutNode) => {
        if (node.isEmpty()) node.append($createParagraphNode());
      },
    });
  }

  override createDOM(config: EditorConfig): HTMLElement {
    const dom = document.createElement("div");
    addClassNamesToElement(dom, config.theme.callout as string | undefined);
    dom.setAttribute("data-emoji", this.getEmoji());
    return dom;
  }

  override updateDOM(prevNode: this, dom: HTMLElement): boolean {
    // Read each version as it stands; the latest-version reading would see the new value twice.
    const emoji = $getState(this, emojiState, "direct");
    if ($getState(prevNode, emojiState, "direct") !== emoji) dom.setAttribute("data-emoji", emoji);
    return false;
  }

  /** The emoji drawn at the callout's start. */
  getEmoji(): string {
    return $getState(this, emojiState);
  }

  /** Replaces the emoji; an empty text restores the default. */
  setEmoji(emoji: string): this {
    return $setState(this, emojiState, emojiState.parse(emoji));
  }

  override isShadowRoot(): boolean {
    return true;
  }

  override canBeEmpty(): false {
    return false;
  }

  override canIndent(): false {
    return false;
  }
}

/** A new empty callout. */
export function $createCalloutNode(emoji: string = DEFAULT_CALLOUT_EMOJI): CalloutNode {
  return new CalloutNode().setEmoji(emoji);
}

/** True for a callout. */
export function $isCalloutNode(node: LexicalNode | null | undefined): node is CalloutNode {
  return node instanceof CalloutNode;
}

/** Moves a callout's blocks out in front of it and removes it. */
export function $unwrapCallout(callout: CalloutNode): void {
  const children = callout.getChildren();
  for (const child of children) callout.insertBefore(child);
  callout.remove();
  const first = children[0];
  if ($isElementNode(first)) first.selectStart();
}

import {
  createState,
  TextNode,
  $getState,
  $setState,
  type EditorConfig,
  type LexicalNode,
} from "lexical";
import { foldSpaces } from "./stateParsers";

const userIdState = createState("userId", {
  parse: (value): string => (typeof value === "string" ? value : ""),
});

/** An "@name" token that points at a person. */
export class MentionNode extends TextNode {
  override $config() {
    return this.config("pgw-mention", {
      extends: TextNode,
      stateConfigs: [{ flat: true, stateConfig: userIdState }],
    });
  }

  override createDOM(config: EditorConfig): HTMLElement {
    const dom = super.createDOM(config);
    dom.classList.add("pgw-mention");
    dom.setAttribute("data-user-id", this.getUserId());
    dom.setAttribute("spellcheck", "false");
    return dom;
  }

  override updateDOM(prevNode: this, dom: HTMLElement, config: EditorConfig): boolean {
    const replace = super.updateDOM(prevNode, dom, config);
    dom.setAttribute("data-user-id", this.getUserId());
    return replace;
  }

  /** The mentioned person's id. */
  getUserId(): string {
    return $getState(this, userIdState);
  }

  /** Sets the mentioned person's id. */
  setUserId(userId: string): this {
    return $setState(this, userIdState, userId);
  }

  override isTextEntity(): true {
    return true;
  }

  override canInsertTextBefore(): false {
    return false;
  }

  override canInsertTextAfter(): false {
    return false;
  }
}

/** A mention of a person: "@" and the folded name, or "@someone" without one. */
export function $createMentionNode(userId: string, name: string): MentionNode {
  const shown = foldSpaces(name) || "someone";
  const node = new MentionNode(`@${shown}`).setUserId(userId).setMode("token");
  return node.isDirectionless() ? node : node.toggleDirectionless();
}

/** True for a mention. */
export function $isMentionNode(node: LexicalNode | null | undefined): node is MentionNode {
  return node instanceof MentionNode;
}

import { $dfs } from "@lexical/utils";
import {
  $getNodeByKey,
  $getRoot,
  COLLABORATION_TAG,
  HISTORY_MERGE_TAG,
  TextNode,
  type LexicalEditor,
  type NodeKey,
} from "lexical";
import { $getReminder, $isReminderNode } from "../inline/reminderToken";
import { $chipClaim, $renewReminderIds } from "./todoReminders";

/** A chip claim as the editor hands it on. */
export interface ChipClaim {
  reminderId: string;
  at: string;
  text: string;
  ifAbsent?: boolean;
}

/** Sends the claim of each chip that is still one, in a to-do. */
export function claimChips(
  editor: LexicalEditor,
  keys: readonly NodeKey[],
  onClaim: (claim: ChipClaim) => void,
  ifAbsent = false,
): void {
  const claims = editor.getEditorState().read(() =>
    keys.flatMap((key) => {
      const node = $getNodeByKey(key);
      const claim = node instanceof TextNode ? $chipClaim(node) : null;
      return claim ? [ifAbsent ? { ...claim, ifAbsent } : claim] : [];
    }),
  );
  claims.forEach(onClaim);
}

/**
 * Claims the chips this person makes in the editor. In document order the first chip of an id
 * owns it; a new chip whose id is owned already is a copy (pasted, say) and gets an id of its own
 * in the same undo step, then is claimed. A new chip that owns its id and was set by this person
 * is claimed if the server has no claim yet. Chips there at start and those of others' edits
 * claim nothing.
 */
export function registerReminderClaims(
  editor: LexicalEditor,
  userId: string,
  onClaim: (claim: ChipClaim) => void,
): () => void {
  return editor.registerMutationListener(
    TextNode,
    (mutations, { updateTags }) => {
      if (updateTags.has(COLLABORATION_TAG)) return;
      const created = new Set<NodeKey>();
      for (const [key, mutation] of mutations) if (mutation === "created") created.add(key);
      if (created.size === 0) return;
      const { copies, own } = editor.getEditorState().read(() => {
        const owners = new Set<string>();
        const found = { copies: [] as NodeKey[], own: [] as NodeKey[] };
        for (const { node } of $dfs($getRoot())) {
          const reminder = $isReminderNode(node) ? $getReminder(node) : null;
          if (!reminder) continue;
          const isNew = created.has(node.getKey());
          if (owners.has(reminder.id)) {
            if (isNew) found.copies.push(node.getKey());
          } else {
            owners.add(reminder.id);
            if (isNew && reminder.by === userId) found.own.push(node.getKey());
          }
        }
        return found;
      });
      claimChips(editor, own, onClaim, true);
      if (copies.length === 0) return;
      editor.update(
        () => {
          const chips = copies.flatMap((key) => {
            const node = $getNodeByKey(key);
            return node instanceof TextNode ? [node] : [];
          });
          const taken = new Set(chips.map((chip) => $getReminder(chip)?.id ?? ""));
          $renewReminderIds(chips, taken, userId);
        },
        // Discrete: the copies hold their new ids before they are claimed.
        { tag: HISTORY_MERGE_TAG, discrete: true },
      );
      claimChips(editor, copies, onClaim);
    },
    { skipInitialization: true },
  );
}

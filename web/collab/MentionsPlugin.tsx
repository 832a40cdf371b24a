import { useLexicalComposerContext } from "@lexical/react/LexicalComposerContext";
import {
  LexicalTypeaheadMenuPlugin,
  MenuOption,
  type MenuTextMatch,
} from "@lexical/react/LexicalTypeaheadMenuPlugin";
import { $createTextNode, $getNodeByKey, $isTextNode, type TextNode } from "lexical";
import { useCallback, useMemo, useState } from "react";
import { createPortal } from "react-dom";
import { $createMentionNode } from "../editor/nodes/MentionNode";
import { MentionMenu } from "./MentionMenu";
import { mentionRows, type MentionRow } from "./mentionRows";
import { mentionQuery, type MentionPerson } from "./mentions";

class MentionOption extends MenuOption {
  constructor(readonly row: MentionRow) {
    super(row.kind === "person" ? `person:${row.person.id}` : "invite");
  }
}

/** The "@" being typed right before the caret, as the typeahead wants it. */
export function mentionTrigger(text: string): MenuTextMatch | null {
  const found = mentionQuery(text, text.length);
  return found
    ? {
        leadOffset: found.start,
        matchingString: found.query,
        replaceableString: `@${found.query}`,
      }
    : null;
}

/** Puts a mention of the person in place of the typed "@query", then a space and the caret. */
function $insertMention(typedKey: string, person: MentionPerson): boolean {
  const typed = $getNodeByKey(typedKey);
  if (!$isTextNode(typed) || !typed.getTextContent().startsWith("@")) return false;
  const mention = $createMentionNode(person.id, person.name.trim() || person.handle || "");
  typed.replace(mention);
  const space = $createTextNode(" ");
  mention.insertAfter(space);
  space.select(1, 1);
  return true;
}

/** "@" in the page: pick one of the page's people (or invite someone) to mention them. */
export function MentionsPlugin({
  candidates,
  canInvite,
  onMention,
  onInvite,
}: {
  candidates: readonly MentionPerson[];
  canInvite: boolean;
  onMention: (userId: string) => void;
  onInvite?: (query: string) => Promise<MentionPerson | null>;
}) {
  const [editor] = useLexicalComposerContext();
  const [query, setQuery] = useState<string | null>(null);
  const options = useMemo(
    () =>
      query === null
        ? []
        : mentionRows(candidates, query, canInvite && onInvite !== undefined).map(
            (row) => new MentionOption(row),
          ),
    [candidates, query, canInvite, onInvite],
  );

  const onSelectOption = useCallback(
    (option: MentionOption, typed: TextNode | null, close: () => void) => {
      // Runs inside the menu's own editor update.
      const key = typed?.getKey() ?? null;
      close();
      if (key === null) return;
      const { row } = option;
      if (row.kind === "person") {
        if ($insertMention(key, row.person)) onMention(row.person.id);
        return;
      }
      void onInvite?.(row.query).then((person) => {
        if (!person) return;
        editor.update(() => {
          if ($insertMention(key, person)) onMention(person.id);
        });
      });
    },
    [editor, onMention, onInvite],
  );

  return (
    <LexicalTypeaheadMenuPlugin<MentionOption>
      options={options}
      onQueryChange={setQuery}
      onSelectOption={onSelectOption}
      triggerFn={mentionTrigger}
      // The menu's holder is placed on the document's body, so it must stand above the app.
      anchorClassName="z-50"
      menuRenderFn={(anchor, { selectedIndex, selectOptionAndCleanUp, setHighlightedIndex }) =>
        anchor.current && options.length > 0
          ? createPortal(
              <MentionMenu
                rows={options.map((option) => option.row)}
                highlighted={selectedIndex ?? 0}
                onHighlight={setHighlightedIndex}
                onPick={(row) => {
                  const option = options.find((o) => o.row === row);
                  if (option) selectOptionAndCleanUp(option);
                }}
                className="mt-1"
              />,
              anchor.current,
            )
          : null
      }
    />
  );
}

import { useMemo } from "react";
import { useRegisterCommands } from "../../workspace/commands/CommandRegistryProvider";
import { sharedPageCommandList } from "./pageCommandList";
import { usePageShortcuts } from "./usePageShortcuts";

/**
 * While `enabled`, offers a shared page's commands to the palette and answers its page keys: what
 * the reader's role lets them do from the page's menu, and nothing more.
 */
export function useRegisterSharedPageCommands(
  actions: {
    copyLink: () => Promise<void>;
    find: () => void;
    versionHistory: (() => void) | null;
  },
  enabled: boolean,
): void {
  const { copyLink, find, versionHistory } = actions;
  const commands = useMemo(
    () => (enabled ? sharedPageCommandList({ copyLink, find, versionHistory }) : null),
    [enabled, copyLink, find, versionHistory],
  );
  useRegisterCommands(commands);
  usePageShortcuts(actions, enabled);
}

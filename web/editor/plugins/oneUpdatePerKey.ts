import {
  BEFORE_INPUT_COMMAND,
  COMMAND_PRIORITY_CRITICAL,
  KEY_DOWN_COMMAND,
  mergeRegister,
  type LexicalCommand,
  type LexicalEditor,
} from "lexical";

// The commands the framework dispatches from outside any update on every key typed.
const EVERY_KEY_COMMANDS: LexicalCommand<Event>[] = [KEY_DOWN_COMMAND, BEFORE_INPUT_COMMAND];

/**
 * Runs each of a command's dispatches, all its priority levels, inside one editor update.
 *
 * The framework runs a dispatch that comes from outside an update as one update per priority
 * level, and every update that finds no pending state copies the whole node map first; an
 * update that changes nothing throws its copy away, so a key on a long page paid for one copy
 * per level. A dispatch made inside an update joins it, as the framework's own nested
 * dispatches do, so the first listener of the highest level dispatches the command again from
 * within its update and reports it handled, which keeps the lower levels from running twice.
 * It must be the first listener of that level: registered before any other.
 */
function registerOneUpdate(editor: LexicalEditor, command: LexicalCommand<Event>): () => void {
  let inside = false;
  return editor.registerCommand(
    command,
    (payload) => {
      if (inside) return false;
      inside = true;
      try {
        editor.dispatchCommand(command, payload);
      } finally {
        inside = false;
      }
      return true;
    },
    COMMAND_PRIORITY_CRITICAL,
  );
}

/** Makes each key typed cost the editor one update per event instead of one per priority level. */
export function registerOneUpdatePerKey(editor: LexicalEditor): () => void {
  return mergeRegister(...EVERY_KEY_COMMANDS.map((command) => registerOneUpdate(editor, command)));
}

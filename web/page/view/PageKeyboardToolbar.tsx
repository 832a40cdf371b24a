import { useDiscussion } from "../../collab/DiscussionProvider";
import { KeyboardToolbarDock } from "../../editor/keyboard-toolbar/KeyboardToolbar";
import type { KeyboardToolbarStore } from "../../editor/keyboard-toolbar/toolbarStore";
import type { PageEditorHandle } from "../../editor/page-editor/editorHandle";

/**
 * The page's keyboard toolbar. It offers pictures, files and voice notes only while the server
 * takes uploads and the user is not suggesting: a suggestion carries text, not new media.
 */
export function PageKeyboardToolbar({
  store,
  editorRef,
  enabled,
  mediaOn,
}: {
  store: KeyboardToolbarStore;
  editorRef: { current: PageEditorHandle | null };
  enabled: boolean;
  mediaOn: boolean;
}) {
  const suggesting = useDiscussion()?.suggesting === true;
  return (
    <KeyboardToolbarDock
      store={store}
      editorRef={editorRef}
      enabled={enabled}
      media={mediaOn && !suggesting}
    />
  );
}

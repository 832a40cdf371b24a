// Runs in the browser, bundled by the page editor benchmark: opens the same page content in a bare
// editor twice, once set straight into the editor and once through the document binding, so the
// binding's share of opening a page can be told apart from drawing it.
import { $createParagraphNode, $createTextNode, createEditor, type LexicalEditor } from "lexical";
import * as Y from "yjs";
import { registerDocBridge } from "../../web/editor/bridge/docBridge";
import { EDITOR_NODES } from "../../web/editor/nodes/editorNodes";
import { EDITOR_THEME } from "../../web/editor/nodes/theme";
import { attachSharedDoc } from "../../web/editor/page-doc/attachSharedDoc";
import { createPgwHeadlessEditor } from "../../web/editor/page-doc/headlessEditor";
import { writeNewPageDoc } from "../../web/editor/page-doc/newPageDoc";
import { toBase64 } from "../../web/sync/base64";

function surface(): { editor: LexicalEditor; dispose: () => void } {
  const element = document.createElement("div");
  element.contentEditable = "true";
  document.body.replaceChildren(element);
  const editor = createEditor({
    namespace: "open-bench",
    nodes: [...EDITOR_NODES],
    theme: EDITOR_THEME,
    onError: (error) => {
      throw error;
    },
  });
  editor.setRootElement(element);
  return { editor, dispose: () => editor.setRootElement(null) };
}

const painted = () =>
  new Promise<void>((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));

/** A page of `blocks` paragraphs as a document state and as the editor's own saved state. */
function pageOf(blocks: number): { state: string; json: string } {
  const doc = new Y.Doc();
  writeNewPageDoc(doc, () =>
    Array.from({ length: blocks }, (_, i) =>
      $createParagraphNode().append($createTextNode(`Block ${i} of the benchmark page.`)),
    ),
  );
  const reader = createPgwHeadlessEditor();
  const handle = attachSharedDoc(reader, doc, "read");
  const json = JSON.stringify(reader.getEditorState().toJSON());
  handle.dispose();
  const state = toBase64(Y.encodeStateAsUpdate(doc));
  return { state, json };
}

/** Milliseconds from handing the content over to the first frame that shows it. */
async function openUnbound(json: string): Promise<number> {
  const { editor, dispose } = surface();
  const start = performance.now();
  editor.setEditorState(editor.parseEditorState(json));
  await painted();
  const ms = performance.now() - start;
  dispose();
  return ms;
}

async function openBound(state: string): Promise<number> {
  const { editor, dispose } = surface();
  const bridge = registerDocBridge(editor, {
    pageId: "bench",
    onLocalUpdate: () => {},
    onDerived: () => {},
    onUnsupported: () => {},
  });
  const start = performance.now();
  bridge.applyUpdate(state);
  await painted();
  const ms = performance.now() - start;
  bridge.dispose();
  dispose();
  return ms;
}

Object.assign(window, { openBench: { pageOf, openUnbound, openBound } });

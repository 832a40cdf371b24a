import { createHeadlessEditor } from "@lexical/headless";
import { LexicalComposer } from "@lexical/react/LexicalComposer";
import { ContentEditable } from "@lexical/react/LexicalContentEditable";
import { LexicalErrorBoundary } from "@lexical/react/LexicalErrorBoundary";
import { RichTextPlugin } from "@lexical/react/LexicalRichTextPlugin";
import { useMemo, type CSSProperties } from "react";
import { LinkPreviewsPlugin } from "../../editor/link-previews/LinkPreviewsPlugin";
import type { LinkMetadata } from "../../editor/link-previews/metadataCache";
import { EDITOR_NODES } from "../../editor/nodes/editorNodes";
import { EDITOR_THEME } from "../../editor/nodes/theme";
import { rootClassName, textColorVars } from "../../editor/page-editor/editorLook";
import "../../editor/nodes/pageEditor.css";
import "../../editor/page-editor/pageSurface.css";
import { LOAD_ERROR_TEXT } from "./previewTexts";
import "./versionPreview.css";

/** Props of the version preview: what to show and how the page editor looks here. */
export interface VersionPreviewProps {
  /** The version id, or "<id>:diff:<previous id>" for a diff; a new key builds a new editor. */
  versionKey: string;
  title: string;
  /** The saved editor state as JSON text. */
  stateJson: string;
  dark: boolean;
  palette?: Record<string, string>;
  loadLinkPreview?: (url: string) => Promise<LinkMetadata>;
  embedOrigin?: string;
}

function reportError(error: unknown): void {
  console.error("[version-preview]", error);
}

/**
 * Checks a saved state against the page editor's node types before any view shows it, so
 * content from the server that this build cannot read ends in a message, not a broken dialog.
 */
export function readableState(stateJson: string): boolean {
  try {
    const editor = createHeadlessEditor({
      nodes: [...EDITOR_NODES],
      onError: (error) => {
        throw error;
      },
    });
    editor.parseEditorState(stateJson);
    return true;
  } catch (error) {
    reportError(error);
    return false;
  }
}

/** A version of a page, read-only, in the page editor's look. */
export default function VersionPreview(props: VersionPreviewProps) {
  const { versionKey, stateJson, dark } = props;
  const readable = useMemo(() => readableState(stateJson), [stateJson]);
  const initialConfig = useMemo(
    () => ({
      namespace: `pagewell-version-${versionKey}`,
      nodes: [...EDITOR_NODES],
      theme: EDITOR_THEME,
      editable: false,
      editorState: stateJson,
      onError: reportError,
    }),
    [versionKey, stateJson],
  );
  const style: CSSProperties = { ...textColorVars(dark), ...props.palette };
  if (!readable) {
    return (
      <p className="py-10 text-center text-sm text-muted-foreground" role="status">
        {LOAD_ERROR_TEXT}
      </p>
    );
  }
  return (
    <div
      className={`${rootClassName({ dark, locked: true, suggesting: false, notch: false })} pgw-version-preview`}
      style={style}
      data-testid="version-preview"
    >
      <h1 className="pgw-version-title">{props.title.trim() || "Untitled"}</h1>
      <LexicalComposer key={versionKey} initialConfig={initialConfig}>
        <RichTextPlugin
          contentEditable={<ContentEditable className="pgw-editor-input" aria-readonly />}
          ErrorBoundary={LexicalErrorBoundary}
        />
        <LinkPreviewsPlugin
          load={props.loadLinkPreview}
          dark={dark}
          embedOrigin={props.embedOrigin}
          menus={false}
        />
      </LexicalComposer>
    </div>
  );
}

import { LexicalErrorBoundary } from "@lexical/react/LexicalErrorBoundary";
import { ContentEditable } from "@lexical/react/LexicalContentEditable";
import { RichTextPlugin } from "@lexical/react/LexicalRichTextPlugin";

/** The text placeholder of an empty page. */
export const DEFAULT_PLACEHOLDER = "Write something, or type '# ' for a heading…";

/** The editable surface of the page, with its placeholder. */
export function EditorBody({ placeholder }: { placeholder: string }) {
  return (
    <div className="pgw-editor-body">
      <RichTextPlugin
        contentEditable={
          <ContentEditable
            className="pgw-editor-input"
            data-testid="page-editor"
            aria-placeholder={placeholder}
            placeholder={<div className="pgw-editor-placeholder">{placeholder}</div>}
          />
        }
        ErrorBoundary={LexicalErrorBoundary}
      />
    </div>
  );
}

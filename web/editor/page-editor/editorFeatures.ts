/** Which parts of the editor a variant offers. */
export interface EditorFeatures {
  slashMenu: boolean;
  blockHandles: boolean;
  selectionToolbar: boolean;
  contextMenu: boolean;
  mentions: boolean;
  pageDrop: boolean;
  linkPreviewMenus: boolean;
  tableHandles: boolean;
  findInPage: boolean;
  tableOfContents: boolean;
  markdownShortcuts: boolean;
}

/** The editor's variants: the page editor, or the small notch panel. */
export type EditorVariant = "notch" | undefined;

/** The features of a variant: all for a page, only Markdown shortcuts for the notch panel. */
export function editorFeatures(variant: EditorVariant): EditorFeatures {
  const all = variant !== "notch";
  return {
    slashMenu: all,
    blockHandles: all,
    selectionToolbar: all,
    contextMenu: all,
    mentions: all,
    pageDrop: all,
    linkPreviewMenus: all,
    tableHandles: all,
    findInPage: all,
    tableOfContents: all,
    markdownShortcuts: true,
  };
}

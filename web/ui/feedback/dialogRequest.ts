/** A text field of a dialog. */
export interface DialogField {
  name?: string;
  initial?: string;
  placeholder?: string;
  secure?: boolean;
  autoComplete?: string;
  testID?: string;
}

/** What `confirm` shows; the title is also the dialog's identity. */
export interface DialogRequest {
  title: string;
  body?: string;
  page?: { icon?: string | null; title?: string | null };
  fields?: (DialogField & { name: string })[];
  /** The short form for one field, named "value" unless it names itself. */
  field?: DialogField;
  checkbox?: { label: string; initial?: boolean; testID?: string };
  /** Returns an error text to keep the dialog open, or nothing to accept. */
  onSubmit?: (input: {
    values: Record<string, string>;
    checked: boolean;
  }) => Promise<string | void | undefined>;
  /** Gets the value of the field "value"; used only without `onSubmit`. */
  onConfirm?: (value: string) => Promise<string | void | undefined>;
  destructive?: boolean;
  confirmLabel?: string;
  cancelLabel?: string;
  confirmTestID?: string;
  errorTestID?: string;
}

/** What `alert` shows: one button and no Cancel. */
export interface AlertRequest {
  title: string;
  body?: string;
  okLabel?: string;
}

/** A field with its value key and test id settled. */
export type NamedField = DialogField & { name: string; testID: string };

/** The fields of a request; the single-field short form is named "value" unless it names itself. */
export function requestFields(request: DialogRequest): NamedField[] {
  const fields =
    request.fields ??
    (request.field ? [{ ...request.field, name: request.field.name ?? "value" }] : []);
  return fields.map((field) => ({ ...field, testID: field.testID ?? "dialog-field" }));
}

/** The request for deleting a page from the trash for good. */
export function deleteForeverDialog(
  page: { icon?: string | null; title?: string | null },
  subPages: number,
): DialogRequest {
  const body =
    subPages === 0
      ? "You can't undo this."
      : `You can't undo this. Its ${subPages} sub-page${subPages === 1 ? " is" : "s are"} deleted too.`;
  return {
    title: "Delete page forever?",
    page,
    body,
    confirmLabel: "Delete forever",
    destructive: true,
  };
}

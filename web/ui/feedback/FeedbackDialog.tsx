import { Check } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { cn } from "../kit/cn";
import { SHEET_BREAKPOINT } from "../metrics/breakpoints";
import { useTouchMetrics } from "../metrics/useTextScale";
import { DialogButton } from "./DialogButton";
import { requestFields, type DialogRequest } from "./dialogRequest";
import { DialogSurface } from "./DialogSurface";

const FOCUS_DELAY_MS = 30;

/** Props of `FeedbackDialog`: the request, whether it is an alert, and where the outcome goes. */
export interface FeedbackDialogProps {
  request: DialogRequest;
  alert: boolean;
  onDone: (confirmed: boolean) => void;
}

/** The dialog that `confirm` and `alert` show: fields, checkbox, inline error, busy submit and keyboard rules. */
export function FeedbackDialog({ request, alert, onDone }: FeedbackDialogProps) {
  const fields = requestFields(request);
  const [values, setValues] = useState<Record<string, string>>(() =>
    Object.fromEntries(
      fields.filter((field) => field.initial).map((field) => [field.name, field.initial as string]),
    ),
  );
  const [checked, setChecked] = useState(request.checkbox?.initial ?? false);
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const firstField = useRef<HTMLInputElement>(null);
  const cancelButton = useRef<HTMLButtonElement>(null);
  const confirmButton = useRef<HTMLButtonElement>(null);
  const touch = useTouchMetrics(SHEET_BREAKPOINT);

  const busyRef = useRef(false);
  const cancel = () => {
    if (busyRef.current) return;
    onDone(false);
  };
  const confirm = async () => {
    if (busyRef.current) return;
    if (alert || (!request.onSubmit && !request.onConfirm)) {
      onDone(true);
      return;
    }
    busyRef.current = true;
    setBusy(true);
    setError(null);
    let problem: string | void | undefined;
    try {
      problem = request.onSubmit
        ? await request.onSubmit({ values: { ...values }, checked })
        : await request.onConfirm?.(values.value ?? "");
    } catch (failure) {
      // A submit step that throws must not leave the dialog stuck busy, where nothing could close it.
      console.warn("[feedback]", failure);
      busyRef.current = false;
      setBusy(false);
      return;
    }
    busyRef.current = false;
    setBusy(false);
    if (problem) setError(problem);
    else onDone(true);
  };

  const actions = useRef({ cancel, confirm });
  actions.current = { cancel, confirm };

  useEffect(() => {
    const timer = setTimeout(() => {
      if (firstField.current) firstField.current.focus();
      else if (request.destructive && !alert) cancelButton.current?.focus();
      else confirmButton.current?.focus();
    }, FOCUS_DELAY_MS);
    const onKey = (event: KeyboardEvent) => {
      const enter = event.key === "Enter" && !event.shiftKey;
      if (event.key !== "Escape" && !enter) return;
      event.preventDefault();
      event.stopPropagation();
      if (event.key === "Escape") actions.current.cancel();
      else if (!alert && cancelButton.current?.contains(document.activeElement))
        actions.current.cancel();
      else void actions.current.confirm();
    };
    window.addEventListener("keydown", onKey, true);
    return () => {
      clearTimeout(timer);
      window.removeEventListener("keydown", onKey, true);
    };
  }, [alert, request.destructive]);

  const confirmLabel = busy
    ? "Working…"
    : (request.confirmLabel ?? (request.destructive ? "Delete" : "OK"));
  const pageTitle = request.page?.title?.trim() || "Untitled";

  return (
    <DialogSurface title={request.title} onClose={cancel}>
      <h2
        data-testid="dialog-title"
        className="text-lg font-semibold text-foreground"
        style={
          touch
            ? { fontSize: touch.text.title.size, lineHeight: `${touch.text.title.line}px` }
            : undefined
        }
      >
        {request.title}
      </h2>
      {request.page && (
        <div
          data-testid="dialog-page-chip"
          className="flex items-center gap-2 truncate rounded-md border border-border bg-muted px-2 py-1 font-medium text-foreground"
        >
          <span aria-hidden>{request.page.icon || "\u{1F4C4}"}</span>
          <span className="truncate">{pageTitle}</span>
        </div>
      )}
      {request.body && (
        <p
          data-testid="dialog-body"
          className="text-sm leading-5 text-muted-foreground"
          style={
            touch
              ? {
                  fontSize: touch.text.secondary.size,
                  lineHeight: `${touch.text.secondary.line}px`,
                }
              : undefined
          }
        >
          {request.body}
        </p>
      )}
      {fields.map((field, index) => (
        <input
          key={field.name}
          ref={index === 0 ? firstField : undefined}
          data-testid={field.testID}
          type={field.secure ? "password" : "text"}
          aria-label={field.placeholder}
          placeholder={field.placeholder}
          autoComplete={field.autoComplete}
          autoCapitalize="none"
          enterKeyHint={index === fields.length - 1 ? "done" : "next"}
          readOnly={busy}
          value={values[field.name] ?? ""}
          onChange={(event) =>
            setValues((current) => ({ ...current, [field.name]: event.target.value }))
          }
          style={touch ? { height: touch.row, fontSize: touch.text.body.size } : undefined}
          className="h-10 w-full rounded-md border border-input bg-background px-3 text-base text-foreground outline-none placeholder:text-[#a3a3a3] focus:border-ring"
        />
      ))}
      {request.checkbox && (
        <button
          type="button"
          role="checkbox"
          aria-checked={checked}
          data-testid={request.checkbox.testID ?? "dialog-checkbox"}
          disabled={busy}
          onClick={() => setChecked((value) => !value)}
          className="flex items-center gap-2 text-left text-sm text-foreground outline-none focus-visible:ring-2 focus-visible:ring-ring/50"
        >
          <span
            className={cn(
              "flex size-[18px] shrink-0 items-center justify-center rounded border",
              checked
                ? "border-primary bg-primary text-primary-foreground"
                : "border-input bg-background",
            )}
          >
            {checked && <Check size={13} aria-hidden />}
          </span>
          {request.checkbox.label}
        </button>
      )}
      {error && (
        <p
          data-testid={request.errorTestID ?? "dialog-error"}
          role="alert"
          className="text-sm text-destructive"
        >
          {error}
        </p>
      )}
      <div className={cn("mt-2 flex gap-2", touch ? "flex-col-reverse" : "flex-row justify-end")}>
        {!alert && (
          <DialogButton
            ref={cancelButton}
            kind="secondary"
            testID="dialog-cancel"
            label={request.cancelLabel ?? "Cancel"}
            disabled={busy}
            onPress={cancel}
          />
        )}
        <DialogButton
          ref={confirmButton}
          kind={request.destructive ? "destructive" : "primary"}
          testID={request.confirmTestID ?? "dialog-confirm"}
          label={confirmLabel}
          disabled={busy}
          onPress={() => void confirm()}
        />
      </div>
    </DialogSurface>
  );
}

import {
  createContext,
  useCallback,
  useContext,
  useEffect,
  useMemo,
  useReducer,
  useRef,
  useState,
  type ReactNode,
} from "react";
import { SheetHost } from "../sheets/SheetHost";
import type { AlertRequest, DialogRequest } from "./dialogRequest";
import { FeedbackDialog } from "./FeedbackDialog";
import { ToastLayer } from "./ToastLayer";
import {
  EMPTY_TOASTS,
  toastReducer,
  type ToastEffect,
  type ToastEvent,
  type ToastOptions,
  type ToastRecord,
} from "./toastReducer";

/** What `useFeedback` offers: dialogs that answer through promises, and toasts. */
export interface Feedback {
  confirm(request: DialogRequest): Promise<boolean>;
  alert(request: AlertRequest): Promise<void>;
  toast(message: string, options?: ToastOptions): void;
}

interface ShownDialog {
  seq: number;
  request: DialogRequest;
  alert: boolean;
  settle: (confirmed: boolean) => void;
}

const FeedbackContext = createContext<Feedback | null>(null);

/** The app's dialogs, toasts and root sheet host, rendered after its content. */
export function FeedbackProvider({ children }: { children: ReactNode }) {
  const [dialog, setDialog] = useState<ShownDialog | null>(null);
  const dialogRef = useRef<ShownDialog | null>(null);
  const seq = useRef(0);
  const timers = useRef(new Set<ReturnType<typeof setTimeout>>());
  const pendingEffects = useRef<ToastEffect[]>([]);
  const [toastState, dispatchToast] = useReducer(
    (state: typeof EMPTY_TOASTS, event: ToastEvent) => {
      const next = toastReducer(state, event);
      pendingEffects.current.push(...next.effects);
      return next.state;
    },
    EMPTY_TOASTS,
  );

  useEffect(() => {
    const effects = pendingEffects.current.splice(0);
    for (const effect of effects) {
      const timer = setTimeout(() => {
        timers.current.delete(timer);
        dispatchToast({
          type: effect.type === "dismissAfter" ? "dismiss" : "remove",
          id: effect.id,
        });
      }, effect.ms);
      timers.current.add(timer);
    }
  }, [toastState]);

  useEffect(() => {
    const pending = timers.current;
    return () => {
      for (const timer of pending) clearTimeout(timer);
      pending.clear();
    };
  }, []);

  const show = useCallback((request: DialogRequest, alert: boolean) => {
    return new Promise<boolean>((resolve) => {
      // A dialog that replaces another settles the one it replaces as cancelled, so no caller waits forever.
      dialogRef.current?.settle(false);
      const shown: ShownDialog = { seq: ++seq.current, request, alert, settle: () => {} };
      let settled = false;
      shown.settle = (confirmed) => {
        if (settled) return;
        settled = true;
        if (dialogRef.current === shown) {
          dialogRef.current = null;
          setDialog(null);
        }
        resolve(confirmed);
      };
      dialogRef.current = shown;
      setDialog(shown);
    });
  }, []);

  const feedback = useMemo<Feedback>(
    () => ({
      confirm: (request) => show(request, false),
      alert: async ({ title, body, okLabel }) => {
        await show({ title, body, confirmLabel: okLabel ?? "OK" }, true);
      },
      toast: (message, options) => dispatchToast({ type: "show", message, options }),
    }),
    [show],
  );

  const pressed = useRef(new Set<number>());
  const onAction = useCallback((toast: ToastRecord) => {
    if (toast.leaving || pressed.current.has(toast.id)) return;
    pressed.current.add(toast.id);
    dispatchToast({ type: "dismiss", id: toast.id });
    toast.action?.onPress();
  }, []);

  return (
    <FeedbackContext.Provider value={feedback}>
      {children}
      <SheetHost host="root" />
      {dialog && (
        <FeedbackDialog
          key={dialog.request.title}
          request={dialog.request}
          alert={dialog.alert}
          onDone={(confirmed) => dialog.settle(confirmed)}
        />
      )}
      <ToastLayer toasts={toastState.toasts} onAction={onAction} />
    </FeedbackContext.Provider>
  );
}

/** The provider's confirm, alert and toast. */
export function useFeedback(): Feedback {
  const feedback = useContext(FeedbackContext);
  if (!feedback) throw new Error("useFeedback must be used inside FeedbackProvider");
  return feedback;
}

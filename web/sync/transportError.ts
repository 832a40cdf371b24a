/** How a server request failed: no answer, a server fault, an invalid sign-in, or a refusal. */
export type TransportErrorKind = "network" | "server" | "auth" | "rejected";

/** The error every caller of the server sees. */
export class TransportError extends Error {
  override readonly name = "TransportError";
  readonly kind: TransportErrorKind;
  readonly status: number | undefined;
  readonly body: unknown;

  constructor(kind: TransportErrorKind, message: string, status?: number, body?: unknown) {
    super(message);
    this.kind = kind;
    this.status = status;
    this.body = body;
  }
}

/** Whether an error is a `TransportError` of the given kind. */
export function isTransportError(
  error: unknown,
  kind?: TransportErrorKind,
): error is TransportError {
  return error instanceof TransportError && (kind === undefined || error.kind === kind);
}

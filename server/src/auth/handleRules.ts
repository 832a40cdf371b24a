/** Why a username cannot be used, in the codes the sign-up form shows under the field. */
export type HandleRefusal = { code: "USERNAME_INVALID" | "USERNAME_RESERVED"; message: string };

/** Shortest username. */
export const HANDLE_MIN = 3;
/** Longest username. */
export const HANDLE_MAX = 30;

/** Route words, role words and the product's own names: never anyone's username. */
export const RESERVED_HANDLES: ReadonlySet<string> = new Set(
  (
    "about abuse account accounts admin administrator anonymous api app apps assets auth billing " +
    "blog contact dashboard delete-account dev docs download downloads everyone explore faq " +
    "feedback guest health help history home info legal login logout mail mcp me moderator new " +
    "news nobody notes null oauth official owner p page pages press pricing privacy public root s " +
    "search security settings share shared shares sign-in sign-out sign-up signin signout signup " +
    "staff static status support system team terms test trash undefined user username users " +
    "webmaster well-known www pgw page-well pagewel pagewell"
  ).split(" "),
);

/** Trims, drops leading "@" and lower-cases, as the client does before sending. */
export function normalizeHandle(text: string): string {
  return text.trim().replace(/^@+/, "").toLowerCase();
}

/** Checks a normalised username against the rule, in the client's order of checks. */
export function handleRefusal(handle: string): HandleRefusal | null {
  const invalid = (message: string): HandleRefusal => ({ code: "USERNAME_INVALID", message });
  if (handle === "") return invalid("Choose a username.");
  if (!/^[a-z0-9-]+$/.test(handle)) return invalid("Use only letters a–z, numbers and hyphens.");
  if (handle.length < HANDLE_MIN) return invalid(`Use at least ${HANDLE_MIN} characters.`);
  if (handle.length > HANDLE_MAX) return invalid(`Use at most ${HANDLE_MAX} characters.`);
  if (handle.startsWith("-") || handle.endsWith("-")) {
    return invalid("A username cannot start or end with a hyphen.");
  }
  if (RESERVED_HANDLES.has(handle)) {
    return { code: "USERNAME_RESERVED", message: "That username is reserved." };
  }
  return null;
}

/** Shown under the username field when someone else has it. */
export const HANDLE_TAKEN_MESSAGE = "That username is taken.";

/** The legal and support pages and the account deletion screen, in the order they are listed. */
export const LEGAL_LINKS = [
  { id: "privacy", label: "Privacy Policy", href: "/privacy" },
  { id: "terms", label: "Terms of Service", href: "/terms" },
  { id: "support", label: "Support", href: "/support" },
  { id: "delete-account", label: "Delete your account", href: "/delete-account" },
] as const;

/** The id of one legal link. */
export type LegalLinkId = (typeof LEGAL_LINKS)[number]["id"];

/** The date a page was last updated when it names none of its own. */
export const LAST_UPDATED = "October 13, 2026";

const builtContactEmail: unknown = import.meta.env.VITE_PAGEWELL_CONTACT_EMAIL;

/** The operator's support address; a build setting. */
export const CONTACT_EMAIL: string =
  typeof builtContactEmail === "string" && builtContactEmail !== ""
    ? builtContactEmail
    : "support@pagewell.invalid";

/** Leaves the page with a full load of the start page, so the app boots afresh. */
export function goHome(): void {
  window.location.assign("/");
}

import { useEffect } from "react";

/** The product name that ends every browser title. */
export const PRODUCT_TITLE = "Pagewell";

const EXACT: Readonly<Record<string, string>> = {
  "/sign-in": "Sign in",
  "/sign-up": "Create your account",
  "/forgot-password": "Reset your password",
  "/reset-password": "Choose a new password",
  "/verify-email": "Verify your email",
  "/check-email": "Check your inbox",
  "/trash": "Trash",
  "/privacy": "Privacy Policy",
  "/terms": "Terms of Service",
  "/support": "Support",
  "/delete-account": "Delete your account",
};

const PREFIXES: readonly [string, string][] = [
  ["/settings", "Settings"],
  ["/history/", "Version history"],
  ["/ink/", "Ink view"],
];

/** A title followed by the product name. */
export function withProduct(title: string): string {
  return `${title} · ${PRODUCT_TITLE}`;
}

/** The browser title of a path, or null on "/" and page addresses, where the workspace sets it. */
export function routeBrowserTitle(path: string): string | null {
  if (path === "/" || path.startsWith("/p/")) return null;
  const exact = Object.hasOwn(EXACT, path) ? EXACT[path] : undefined;
  const title = exact ?? PREFIXES.find(([prefix]) => path.startsWith(prefix))?.[1];
  return title ? withProduct(title) : PRODUCT_TITLE;
}

/** Sets the document title unless it is null. */
export function useBrowserTitle(title: string | null): void {
  useEffect(() => {
    if (title !== null) document.title = title;
  }, [title]);
}

import { AppLink } from "./AppLink";

const LINKS = [
  ["Privacy Policy", "/privacy"],
  ["Terms of Service", "/terms"],
  ["Support", "/support"],
] as const;

/** The privacy, terms and support links, centred in one small row. */
export function LegalFooterLinks() {
  return (
    <nav className="flex flex-wrap justify-center gap-4 text-xs text-muted-foreground">
      {LINKS.map(([label, href]) => (
        <AppLink key={href} href={href} className="underline underline-offset-4">
          {label}
        </AppLink>
      ))}
    </nav>
  );
}

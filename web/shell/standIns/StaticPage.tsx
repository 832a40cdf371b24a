import { LegalFooterLinks } from "../../routes/LegalFooterLinks";
import type { StaticPage as StaticPageName } from "../../routes/routeTable";
import { Text } from "../../ui/kit/Text";

const TITLES: Record<StaticPageName, string> = {
  privacy: "Privacy Policy",
  terms: "Terms of Service",
  support: "Support",
};

/** The heading and links of a static page; its text comes with the static pages' own subsystem. */
export function StaticPage({ page }: { page: StaticPageName }) {
  return (
    <div data-testid={`static-${page}`} className="flex flex-1 flex-col gap-6 bg-background p-8">
      <Text variant="h1" className="text-left text-3xl">
        {TITLES[page]}
      </Text>
      <LegalFooterLinks />
    </div>
  );
}

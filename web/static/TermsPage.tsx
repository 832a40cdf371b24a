import { Email, P, Section } from "./legalBlocks";
import { LegalPage } from "./LegalPage";

/** The rules of using this server. */
export function TermsPage() {
  return (
    <LegalPage title="Terms of Service" testID="static-terms" current="terms">
      <P>
        These terms apply when you use Pagewell with this server. By creating an account you agree
        to them.
      </P>
      <Section title="Acceptable use">
        <P>
          Do not use Pagewell to break the law, to harm or harass others, to spread malware, or to
          overload or probe the server.
        </P>
      </Section>
      <Section title="Shared and published pages">
        <P>
          You are responsible for what you share. Anyone with a share link can open the page while
          the link is on; turn it off to stop that.
        </P>
      </Section>
      <Section title="Your content">
        <P>
          Your pages and files stay yours. You let us store, copy and send them only as needed to
          run Pagewell for you and the people you share with.
        </P>
      </Section>
      <Section title="Early access">
        <P>
          Some users get features before they are finished. Those features may change or go away,
          and may have faults.
        </P>
      </Section>
      <Section title="Suspension">
        <P>
          We may suspend an account that breaks these terms, and will tell its owner by email why.
        </P>
      </Section>
      <Section title="Stopping">
        <P>
          You can delete your account at any time. If this server is to close, we will say so in
          advance so that you can export your pages.
        </P>
      </Section>
      <Section title="Governing law">
        <P>These terms follow the law of the place where the operator of this server is based.</P>
      </Section>
      <Section title="Contact">
        <P>
          Questions about these terms: <Email />.
        </P>
      </Section>
    </LegalPage>
  );
}

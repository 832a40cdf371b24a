import { Bullets, Email, P, Section } from "./legalBlocks";
import { LegalPage } from "./LegalPage";

/** What this server keeps about its users and why. */
export function PrivacyPage() {
  return (
    <LegalPage
      title="Privacy Policy"
      testID="static-privacy"
      current="privacy"
      updated="October 29, 2026"
    >
      <P>
        Pagewell keeps your notes on your devices and on the Pagewell server you sign in to, so that
        they stay in step between your devices. This page says what that server keeps and what it
        does with it.
      </P>
      <Section title="What we collect">
        <Bullets
          items={[
            "Your account: email address, name, username and a salted hash of your password.",
            "Your sign-ins: when each session started and was last used, and the browser or app it came from.",
            "Your workspace: pages, sections, favorites and their history, stored as editing documents.",
            "Files you upload into pages.",
            "Daily activity counts (which days you used Pagewell, and from which kind of app), used only for the totals our administrators see.",
          ]}
        />
      </Section>
      <Section title="Camera, photos and microphone">
        <P>
          The app uses your camera, photos or microphone only when you choose to add a picture,
          video or voice recording to a page. What you record is uploaded like any other file.
        </P>
      </Section>
      <Section title="Push notifications">
        <P>
          Notifications about comments and shared pages are shown inside the app. We do not send
          your notes to a notification service.
        </P>
      </Section>
      <Section title="Search">
        <P>
          To find pages by their words and meaning, the server keeps an index of your page texts.
          The index is built on this server and is removed with the pages it describes.
        </P>
      </Section>
      <Section title="Importing">
        <P>Files you import become pages in your workspace and are kept like pages you write.</P>
      </Section>
      <Section title="Sharing">
        <P>
          When you share a page, the people you invite, and anyone holding a share link while it is
          on, can read it, and edit it when you allow that.
        </P>
      </Section>
      <Section title="Collaboration">
        <P>
          People editing a shared page with you see your name, your cursor and your changes as you
          make them. Comments and suggestions show their author.
        </P>
      </Section>
      <Section title="Reports">
        <P>
          If you report a comment, a page or a person, the report and your reason are kept for the
          operator of this server to review.
        </P>
      </Section>
      <Section title="Who else gets data">
        <P>
          No one else. The server sends mail through the operator&apos;s mail provider, which sees
          your address and the message (for example a sign-in link).
        </P>
      </Section>
      <Section title="What we do not do">
        <Bullets
          items={[
            "We do not sell your data or show you advertising.",
            "We do not read your pages, except when you ask us for help with one.",
            "We do not train models on your notes.",
          ]}
        />
      </Section>
      <Section title="How we use your data">
        <P>
          Only to run Pagewell for you: to keep your devices in step, to share what you choose to
          share, and to see how much the server is used so that we can keep it running well.
        </P>
      </Section>
      <Section title="Deleting your data">
        <P>
          Pages you delete go to the Trash, and from there can be deleted for good. Deleting your
          account removes your account, sessions, pages and files from the server.
        </P>
      </Section>
      <Section title="Security">
        <P>
          Passwords are stored only as salted hashes, and session tokens only as hashes, so a copy
          of the database does not let anyone sign in as you.
        </P>
      </Section>
      <Section title="Children">
        <P>Pagewell is not meant for children under 13, and we do not knowingly keep their data.</P>
      </Section>
      <Section title="Changes to this policy">
        <P>We will say here, with a new date above, when this policy changes.</P>
      </Section>
      <Section title="Contact">
        <P>
          Questions about your data: <Email />.
        </P>
      </Section>
    </LegalPage>
  );
}

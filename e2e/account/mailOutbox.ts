import fs from "node:fs";
import path from "node:path";

interface OutboxMail {
  to: string;
  subject: string;
  text: string;
}

function readOutbox(dataDir: string): OutboxMail[] {
  const dir = path.join(dataDir, "outbox");
  if (!fs.existsSync(dir)) return [];
  return fs
    .readdirSync(dir)
    .filter((name) => name.endsWith(".json"))
    .sort((a, b) => Number(a.split("-")[0]) - Number(b.split("-")[0]) || a.localeCompare(b))
    .map((name) => JSON.parse(fs.readFileSync(path.join(dir, name), "utf8")) as OutboxMail);
}

/** The link in the newest mail to an address whose subject matches, waiting up to 5 s for it. */
export async function linkFromMail(dataDir: string, to: string, subject: RegExp): Promise<URL> {
  const deadline = Date.now() + 5000;
  for (;;) {
    const mail = readOutbox(dataDir)
      .filter((m) => m.to === to.toLowerCase() && subject.test(m.subject))
      .at(-1);
    const link = mail?.text.match(/https?:\/\/\S+/)?.[0];
    if (link) return new URL(link);
    if (Date.now() > deadline) throw new Error(`no mail "${subject.source}" to ${to}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

/** How many mails went to an address. */
export function mailCount(dataDir: string, to: string): number {
  return readOutbox(dataDir).filter((m) => m.to === to.toLowerCase()).length;
}

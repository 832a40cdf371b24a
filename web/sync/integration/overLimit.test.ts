// @vitest-environment node
import { describe, expect, it } from "vitest";
import { REJECTED_COOLDOWN_MS } from "../docSyncScheduler";
import { LIVE_UPDATE_MAX_BYTES } from "../liveSync";
import { eventually, INTEGRATION_TEST_MS, typeInto } from "./device";
import { setUpSignedInServer } from "./signedInServer";

const LIMIT = 256 * 1024;
const real = setUpSignedInServer({ PAGEWELL_SYNC_UPDATE_LIMIT: String(LIMIT) });

/** Waits until the document is parked as refused, and gives its reason. */
async function refusal(device: Awaited<ReturnType<typeof real.device>>, id: string) {
  await eventually(() => device.sync.docSyncState(id).kind === "rejected", "the refusal");
  const state = device.sync.docSyncState(id);
  if (state.kind !== "rejected") throw new Error("not refused");
  return state;
}

describe("a page over the server's limit", { timeout: INTEGRATION_TEST_MS }, () => {
  it.each([
    ["over HTTP at once", LIVE_UPDATE_MAX_BYTES + 1, false],
    ["after the socket refused it", LIMIT + 1024, true],
  ])(
    "is refused once %s, parked without retries, and says why",
    async (_name, size, live) => {
      const a = await real.device({ live });
      const id = crypto.randomUUID();
      const doc = await a.sync.open(id);
      if (live) {
        await eventually(() => a.live!.roleOf(id) !== null, "the room joined");
        // Joining made the page on the server; take that from the feed first, since a change
        // the server reports may retry a refused page once.
        await a.sync.syncAll();
      }
      const syncsBefore = a.httpSyncs();
      typeInto(doc, "x".repeat(size));

      const state = await refusal(a, id);
      expect(state.reason).toMatch(/too large to sync.*256 KB/);
      expect(state.retryAt! - state.at).toBe(REJECTED_COOLDOWN_MS);
      expect(a.sync.getStatus()).toMatchObject({ error: state.reason, pending: 1 });
      expect(a.store.record(id)?.dirty).toBe(true);
      if (live) expect(a.logs).toContain(`live error on ${id}: too_large`);
      expect(a.httpSyncs()).toBe(syncsBefore + 1);

      // A full sweep, and small edits that the socket takes, leave the page parked.
      await a.sync.syncAll();
      if (live) {
        typeInto(doc, "a small edit");
        await eventually(
          () => a.store.record(id)?.serverStateVector != null,
          "the socket saving the small edit",
        );
      }
      expect(a.sync.docSyncState(id).kind).toBe("rejected");
      expect(a.httpSyncs()).toBe(syncsBefore + 1);
    },
    30_000,
  );
});

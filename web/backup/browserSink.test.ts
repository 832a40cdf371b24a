import { afterEach, describe, expect, it, vi } from "vitest";
import { BATCH_BYTES } from "./zip/zipStreamWriter";
import { browserArchiveSink, DOWNLOAD_URL_LIFETIME_MS } from "./browserSink";

afterEach(() => vi.unstubAllGlobals());

describe("browserArchiveSink", () => {
  it("folds every 16 MiB, downloads the archive under its name and releases the address later", async () => {
    const revoked: string[] = [];
    let downloaded: { blob: Blob; name: string } | null = null;
    let made: Blob | null = null;
    vi.stubGlobal("URL", {
      ...URL,
      createObjectURL: (blob: Blob) => ((made = blob), "blob:archive"),
      revokeObjectURL: (url: string) => revoked.push(url),
    });
    const clicks = vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(function (
      this: HTMLAnchorElement,
    ) {
      downloaded = { blob: made!, name: this.download };
      expect(this.rel).toBe("noopener");
    });
    const timers: [() => void, number][] = [];
    const sink = browserArchiveSink("Pagewell Export 2026-12-16.zip", document, (callback, ms) =>
      timers.push([callback, ms]),
    );

    const batch = new Uint8Array(BATCH_BYTES);
    for (let written = 0; written < 40; written++) await sink.write(batch);
    expect(sink.folds()).toBe(2);
    await sink.finish();
    expect(sink.folds()).toBe(3);

    expect(clicks).toHaveBeenCalledOnce();
    expect(downloaded).toMatchObject({ name: "Pagewell Export 2026-12-16.zip" });
    expect(downloaded!.blob.size).toBe(40 * BATCH_BYTES);
    expect(downloaded!.blob.type).toBe("application/zip");
    expect(document.querySelector("a[download]")).toBeNull();
    expect(timers.map(([, ms]) => ms)).toEqual([DOWNLOAD_URL_LIFETIME_MS]);
    timers[0]![0]();
    expect(revoked).toEqual(["blob:archive"]);
  });
});

import { describe, expect, it } from "vitest";
import { TransportError } from "../../sync/transportError";
import { checkFile, nativeErrorMessage, OFF_MESSAGE, uploadErrorMessage } from "./mediaChecks";

const config = { enabled: true, maxBytes: 5_000_000, limits: { image: 4_000_000 } };

describe("checkFile", () => {
  it.each([
    [{ name: "a.png", type: "image/png", size: 10 }, null, "image", OFF_MESSAGE],
    [{ name: "a.png", type: "", size: 0 }, config, null, "a.png is empty."],
    [
      { name: "d.svg", type: "image/svg+xml", size: 2_000_000 },
      config,
      "image",
      "d.svg is too large. Files up to 1 MB.",
    ],
    [
      { name: "p.jpg", type: "image/jpeg", size: 9 },
      config,
      "audio",
      "This file type can't be added here. Pick an audio file.",
    ],
    [
      { name: "x.pdf", type: "", size: 9 },
      config,
      "video",
      "This file type can't be added here. Pick a video.",
    ],
    [
      { name: "big.png", type: "image/png", size: 4_000_001 },
      config,
      "image",
      "big.png is too large. Files up to 3.8 MB.",
    ],
  ] as const)("refuses %o", (file, given, wanted, message) => {
    expect(checkFile(file, given, wanted)).toEqual({ ok: false, message });
  });

  it.each([
    [{ name: "x.pdf", type: "", size: 9 }, "file", "file", "application/pdf"],
    [{ name: "clip.mov", type: "", size: 9 }, null, "video", "video/quicktime"],
    // Dropped or pasted with no kind asked for: whatever is no picture, video or sound is a file.
    [{ name: "x.pdf", type: "application/pdf", size: 9 }, null, "file", "application/pdf"],
    [{ name: "a.zip", type: "", size: 9 }, null, "file", "application/zip"],
    [{ name: "notes", type: "", size: 9 }, null, "file", "application/octet-stream"],
    [{ name: "v.webm", type: "audio/webm", size: 9 }, "audio", "audio", "audio/webm"],
  ] as const)("takes %o", (file, wanted, kind, mime) => {
    expect(checkFile(file, config, wanted)).toEqual({ ok: true, kind, mime });
  });
});

describe("upload error texts", () => {
  const refusal = (body: unknown) => new TransportError("rejected", "no", 400, body);
  it.each([
    [refusal({ error: "too_large", limit: 1_048_576 }), "Files up to 1 MB."],
    [refusal({ error: "too_large" }), "Files up to 4.8 MB."],
    [refusal({ error: "unsupported_type" }), "This file type can't be added."],
    [refusal({ error: "media_off" }), OFF_MESSAGE],
    [refusal({ error: "rejected" }), "This file can't be used. SVG files must be plain drawings."],
    [refusal({ error: "not_found" }), "This page is not available for uploads."],
    [refusal({ error: "upload_missing" }), "The upload did not finish. Try again."],
    [new TransportError("network", "down"), "Can't upload while offline."],
    [new Error("boom"), "Could not upload the file. Try again."],
  ])("%#", (error, text) => {
    expect(uploadErrorMessage(error, config)).toBe(text);
  });

  it.each([
    [new Error("No camera."), "No camera."],
    [new Error("java.lang.IllegalStateException at x"), "fallback"],
    [new Error(""), "fallback"],
  ])("nativeErrorMessage %#", (error, text) => {
    expect(nativeErrorMessage(error, "fallback")).toBe(text);
  });
});

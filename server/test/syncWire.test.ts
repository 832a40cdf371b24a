import { describe, expect, it } from "vitest";
import { decodeBase64, decodedLength, isStandardBase64 } from "../src/sync/base64.js";
import { decodeBinarySync, encodeBinarySync } from "../src/sync/binarySyncBody.js";

// Long enough that the former pattern check overflowed the stack (over 4,473,904 characters).
const LONG = "QUJD".repeat(2_000_000);

describe("standard base64 check", () => {
  it.each([
    ["empty", "", true],
    ["one full group", "QUJD", true],
    ["one padding character", "QUI=", true],
    ["two padding characters", "QQ==", true],
    ["eight megabytes", LONG, true],
    ["eight megabytes and a padded group", `${LONG}QQ==`, true],
    ["no padding", "QUI", false],
    ["three padding characters", "Q===", false],
    ["only padding", "====", false],
    ["padding inside", "QQ==QUJD", false],
    ["the URL-safe alphabet", "QU-_", false],
    ["a blank", "QU D", false],
    ["a character beyond ASCII", "QUJé", false],
    ["eight megabytes with a bad last character", `${LONG.slice(0, -1)}!`, false],
    ["eight megabytes one character short", LONG.slice(1), false],
  ])("%s", (_name, text, valid) => {
    expect(isStandardBase64(text)).toBe(valid);
    const decoded = decodeBase64(text);
    if (valid) expect(decoded?.byteLength).toBe(decodedLength(text));
    else expect(decoded).toBeNull();
  });

  it("refuses values that are not text", () => {
    expect(decodeBase64(undefined)).toBeNull();
    expect(decodeBase64(42)).toBeNull();
  });
});

describe("binary sync body", () => {
  const body = encodeBinarySync({
    header: { seq: 7 },
    stateVector: new Uint8Array([1, 2]),
    update: new Uint8Array([3, 4, 5]),
  });

  it("reads back what it wrote", () => {
    const parts = decodeBinarySync(body);
    expect(parts?.header).toEqual({ seq: 7 });
    expect([...parts!.stateVector]).toEqual([1, 2]);
    expect([...parts!.update]).toEqual([3, 4, 5]);
  });

  const withHeader = (header: string) => {
    const text = Buffer.from(header);
    const bytes = Buffer.alloc(4 + 4 + text.length + 8);
    bytes.write("PWS1");
    bytes.writeUInt32BE(text.length, 4);
    text.copy(bytes, 8);
    return bytes;
  };

  it.each([
    ["an empty body", new Uint8Array()],
    ["another magic", Buffer.concat([Buffer.from("PWS2"), body.subarray(4)])],
    ["a cut-off body", body.subarray(0, body.length - 1)],
    ["bytes after the update", Buffer.concat([body, Buffer.from([0])])],
    ["a section longer than the body", Buffer.from([...Buffer.from("PWS1"), 255, 255, 255, 255])],
    ["a header that is not JSON", withHeader("{nope")],
    ["a header that is a list", withHeader("[]")],
  ])("refuses %s", (_name, bytes) => {
    expect(decodeBinarySync(bytes)).toBeNull();
  });
});

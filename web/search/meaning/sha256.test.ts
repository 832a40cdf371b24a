import { createHash } from "node:crypto";
import { describe, expect, it } from "vitest";
import { Sha256 } from "./sha256";

const bytes = (text: string) => new TextEncoder().encode(text);

describe("Sha256", () => {
  it.each([
    ["", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"],
    ["abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"],
    [
      "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
      "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1",
    ],
  ])("hashes the FIPS example %j", (text, digest) => {
    expect(new Sha256().update(bytes(text)).digest()).toBe(digest);
  });

  it("gives the same digest however the input is split", () => {
    const data = new Uint8Array(1_000_003).map((_, i) => (i * 31 + 7) & 0xff);
    const whole = createHash("sha256").update(data).digest("hex");
    for (const step of [1, 63, 64, 65, 4096, 99_999]) {
      const hash = new Sha256();
      for (let at = 0; at < data.length; at += step) hash.update(data.subarray(at, at + step));
      expect(hash.digest(), `step ${step}`).toBe(whole);
    }
  });

  it("hashes a million 'a' as FIPS gives", () => {
    const hash = new Sha256();
    const thousand = bytes("a".repeat(1000));
    for (let i = 0; i < 1000; i++) hash.update(thousand);
    expect(hash.digest()).toBe("cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
  });

  it("refuses use after the digest", () => {
    const hash = new Sha256();
    hash.digest();
    expect(() => hash.update(bytes("x"))).toThrow("digest() was called already");
    expect(() => hash.digest()).toThrow("digest() was called already");
  });
});

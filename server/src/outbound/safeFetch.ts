import { lookup as dnsLookup } from "node:dns/promises";
import http from "node:http";
import https from "node:https";
import type { LookupFunction } from "node:net";
import { isPublicAddress } from "./addressPolicy.js";

/** Why a server-side fetch was refused or failed. */
export type FetchFailure =
  "scheme" | "address" | "redirects" | "too_large" | "timeout" | "status" | "network";

/** A refused or failed server-side fetch. */
export class FetchRefused extends Error {
  constructor(
    readonly reason: FetchFailure,
    message: string,
  ) {
    super(message);
    this.name = "FetchRefused";
  }
}

/** The answer of a server-side fetch, its body read up to the byte cap. */
export interface FetchedBody {
  url: string;
  status: number;
  contentType: string;
  body: Buffer;
  /** True when the body was longer than the cap and only its start was kept. */
  truncated: boolean;
}

/** Rules of one server-side fetch. */
export interface SafeFetchOptions {
  maxBytes: number;
  timeoutMs: number;
  /** Keep the start of a longer body instead of refusing it (for reading a page's head). */
  cutOff?: boolean;
  maxRedirects?: number;
  accept?: string;
  /** Addresses allowed although not public; only tests set this, for their fixture server. */
  allowAddress?: (address: string) => boolean;
  resolve?: (host: string) => Promise<string[]>;
}

const REDIRECTS = new Set([301, 302, 303, 307, 308]);

async function resolveAll(host: string): Promise<string[]> {
  return (await dnsLookup(host, { all: true, verbatim: true })).map((entry) => entry.address);
}

async function vettedAddress(url: URL, options: SafeFetchOptions): Promise<string> {
  const host = url.hostname.replace(/^\[|\]$/g, "");
  const addresses = await (options.resolve ?? resolveAll)(host).catch(() => {
    throw new FetchRefused("network", "The address could not be resolved.");
  });
  const allowed = (address: string) =>
    isPublicAddress(address) || options.allowAddress?.(address) === true;
  // Every answer must be allowed: a host that also resolves privately is refused outright.
  if (addresses.length === 0 || !addresses.every(allowed)) {
    throw new FetchRefused("address", "That address cannot be fetched.");
  }
  return addresses[0] as string;
}

function parseTarget(raw: string | URL): URL {
  let url: URL;
  try {
    url = new URL(raw);
  } catch {
    throw new FetchRefused("scheme", "That is not a web address.");
  }
  if (url.protocol !== "http:" && url.protocol !== "https:") {
    throw new FetchRefused("scheme", "Only http and https addresses can be fetched.");
  }
  if (url.username || url.password)
    throw new FetchRefused("scheme", "That address carries a password.");
  return url;
}

interface Hop {
  status: number;
  location: string | null;
  contentType: string;
  body: Buffer;
  truncated: boolean;
}

function requestOnce(
  url: URL,
  address: string,
  options: SafeFetchOptions,
  signal: AbortSignal,
): Promise<Hop> {
  // Connects to the address that was checked, so a second DNS answer cannot swap in another.
  const pinned: LookupFunction = (_host, lookupOptions, callback) => {
    const family = address.includes(":") ? 6 : 4;
    if ((lookupOptions as { all?: boolean }).all) {
      (callback as (err: null, list: { address: string; family: number }[]) => void)(null, [
        { address, family },
      ]);
    } else {
      callback(null, address, family);
    }
  };
  const client = url.protocol === "https:" ? https : http;
  return new Promise((resolve, reject) => {
    const request = client.request(
      url,
      {
        method: "GET",
        lookup: pinned,
        signal,
        headers: {
          accept: options.accept ?? "*/*",
          "accept-encoding": "identity",
          "user-agent": "Pagewell link reader",
        },
      },
      (response) => {
        const status = response.statusCode ?? 0;
        const contentType = String(response.headers["content-type"] ?? "");
        const location = response.headers.location ?? null;
        if (REDIRECTS.has(status) || status < 200 || status >= 300) {
          response.resume();
          resolve({ status, location, contentType, body: Buffer.alloc(0), truncated: false });
          return;
        }
        const declared = Number(response.headers["content-length"] ?? NaN);
        if (!options.cutOff && declared > options.maxBytes) {
          response.destroy();
          reject(new FetchRefused("too_large", "The file is too large."));
          return;
        }
        const chunks: Buffer[] = [];
        let size = 0;
        response.on("data", (chunk: Buffer) => {
          const room = options.maxBytes - size;
          if (chunk.length > room) {
            if (!options.cutOff) {
              response.destroy();
              reject(new FetchRefused("too_large", "The file is too large."));
              return;
            }
            chunks.push(chunk.subarray(0, room));
            size += room;
            response.destroy();
            resolve({
              status,
              location,
              contentType,
              body: Buffer.concat(chunks),
              truncated: true,
            });
            return;
          }
          chunks.push(chunk);
          size += chunk.length;
        });
        response.on("end", () =>
          resolve({ status, location, contentType, body: Buffer.concat(chunks), truncated: false }),
        );
        response.on("error", (error) => reject(error));
      },
    );
    request.on("error", (error) => reject(error));
    request.end();
  });
}

/**
 * Fetches an outside http(s) address for a user: every hop is checked after DNS resolution,
 * redirects are followed by hand and checked again, and bytes and time are capped.
 */
export async function safeFetch(
  raw: string | URL,
  options: SafeFetchOptions,
): Promise<FetchedBody> {
  const controller = new AbortController();
  let timedOut = false;
  const timer = setTimeout(() => {
    timedOut = true;
    controller.abort();
  }, options.timeoutMs);
  // Name resolution has no abort of its own; the deadline still ends the wait for it.
  const expired = new Promise<never>((_, reject) =>
    controller.signal.addEventListener(
      "abort",
      () => reject(new FetchRefused("timeout", "The address took too long to answer.")),
      { once: true },
    ),
  );
  expired.catch(() => {});
  try {
    let url = parseTarget(raw);
    for (let hop = 0; hop <= (options.maxRedirects ?? 5); hop += 1) {
      const address = await Promise.race([vettedAddress(url, options), expired]);
      const answer = await requestOnce(url, address, options, controller.signal).catch(
        (error: unknown) => {
          if (error instanceof FetchRefused) throw error;
          if (timedOut) throw new FetchRefused("timeout", "The address took too long to answer.");
          throw new FetchRefused("network", "The address could not be reached.");
        },
      );
      if (REDIRECTS.has(answer.status) && answer.location) {
        let next: URL;
        try {
          next = new URL(answer.location, url);
        } catch {
          throw new FetchRefused("network", "The address redirects nowhere.");
        }
        url = parseTarget(next);
        continue;
      }
      if (answer.status < 200 || answer.status >= 300) {
        throw new FetchRefused("status", `The address answered ${answer.status}.`);
      }
      return { url: url.toString(), ...answer };
    }
    throw new FetchRefused("redirects", "The address redirects too often.");
  } finally {
    clearTimeout(timer);
  }
}

import type { FetchFailure } from "./safeFetch.js";

/** The HTTP status a refused or failed outside fetch is answered with. */
export function failureStatus(reason: FetchFailure): number {
  switch (reason) {
    case "scheme":
    case "address":
      return 400;
    case "too_large":
      return 413;
    case "timeout":
      return 504;
    default:
      return 502;
  }
}

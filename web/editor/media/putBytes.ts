import type { LocalCopy } from "./mediaBytes";

/** The connection failed or was cut: worth trying again later. */
export class NetworkError extends Error {
  override readonly name = "NetworkError";
}

/** Where and how the server takes an upload's bytes. */
export interface UploadTarget {
  url: string;
  headers: Record<string, string>;
}

/**
 * Sends the bytes with an HTTP PUT, reporting progress; a request object is used because a
 * fetch reports no upload progress. No cookie goes with it: the address carries its own right.
 */
export function putBytes(
  copy: LocalCopy | null,
  target: UploadTarget,
  onProgress: (fraction: number) => void,
  signal?: AbortSignal,
): Promise<void> {
  const blob = copy?.blob;
  if (!(blob instanceof Blob)) return Promise.reject(new Error("upload 0"));
  return new Promise((resolve, reject) => {
    const request = new XMLHttpRequest();
    request.open("PUT", target.url);
    request.withCredentials = false;
    for (const [name, value] of Object.entries(target.headers))
      request.setRequestHeader(name, value);
    request.upload.onprogress = (event) => {
      if (event.lengthComputable && event.total > 0) onProgress(event.loaded / event.total);
    };
    request.onload = () => {
      if (request.status >= 200 && request.status < 300) resolve();
      else reject(new Error(`upload ${request.status}`));
    };
    request.onerror = () => reject(new NetworkError("upload failed"));
    request.onabort = () => reject(new NetworkError("upload aborted"));
    request.ontimeout = () => reject(new NetworkError("upload timed out"));
    signal?.addEventListener("abort", () => request.abort(), { once: true });
    request.send(blob);
  });
}

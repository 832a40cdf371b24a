import type { Page } from "playwright-core";

/** Calls the server's JSON interface from the page, with its session, as the web client does. */
export function api<Body = Record<string, unknown> | null>(
  page: Page,
  method: string,
  url: string,
  body?: unknown,
): Promise<{ status: number; body: Body }> {
  return page.evaluate(
    async ({ method, url, body }) => {
      const response = await fetch(url, {
        method,
        headers: { "content-type": "application/json" },
        body: body === undefined ? undefined : JSON.stringify(body),
      });
      const text = await response.text();
      return { status: response.status, body: text ? JSON.parse(text) : null };
    },
    { method, url, body },
  );
}

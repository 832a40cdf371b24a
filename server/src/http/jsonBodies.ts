import type { FastifyInstance } from "fastify";
import { jsonTooDeep } from "./jsonDepth.js";

function badRequest(message: string): Error {
  return Object.assign(new Error(message), { statusCode: 400 });
}

/**
 * Accepts JSON bodies, and an empty body as none: the web client sends its JSON content type on
 * every request, also on those that carry no body. A body nested deeper than any request of the
 * interface is refused before it becomes objects, so no route can recurse through it.
 */
export function registerJsonBodies(app: FastifyInstance): void {
  app.removeContentTypeParser("application/json");
  app.addContentTypeParser("application/json", { parseAs: "string" }, (_request, body, done) => {
    const text = String(body);
    if (text.trim() === "") return done(null, undefined);
    if (jsonTooDeep(text)) return done(badRequest("The request body is nested too deeply."));
    try {
      done(null, JSON.parse(text));
    } catch {
      done(badRequest("The request body is not valid JSON."), undefined);
    }
  });
}

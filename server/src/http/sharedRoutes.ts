import type { FastifyInstance } from "fastify";
import type { SessionReader } from "../auth/sessionReader.js";
import { requireCaller } from "./caller.js";

/** The pages and sections other people share with a user, as the client's shared area reads them. */
export interface SharedList {
  pages: Record<string, unknown>[];
  sections: Record<string, unknown>[];
}

/** Where the shared list comes from; nothing is shared with people until sharing exists. */
export type SharedListSource = (userId: string) => SharedList;

const NOTHING_SHARED: SharedListSource = () => ({ pages: [], sections: [] });

/** The list of pages shared with the signed-in user. */
export function registerSharedRoutes(
  app: FastifyInstance,
  deps: { readSession: SessionReader; sharedWith?: SharedListSource },
): void {
  const { readSession, sharedWith = NOTHING_SHARED } = deps;
  app.get("/api/shared", async (request, reply) => {
    const caller = requireCaller(readSession, request, reply);
    if (!caller) return reply;
    reply.header("cache-control", "no-store");
    return sharedWith(caller.userId);
  });
}

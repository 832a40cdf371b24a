import type { FastifyInstance, FastifyReply, FastifyRequest } from "fastify";
import type { Caller, SessionReader } from "../auth/sessionReader.js";
import type { Db } from "../db/database.js";
import { hasBlocked } from "../discussions/blockStore.js";
import { requireCaller } from "../http/caller.js";
import { perAccountRateLimit } from "../http/perAccountRateLimit.js";
import type { LiveHub } from "../live/liveHub.js";
import type { Mailer } from "../mail/mailer.js";
import { settleNotificationDetails } from "../notifications/notificationStore.js";
import type { Notify } from "../notifications/notifier.js";
import { NO_ACCESS_MESSAGE, resolveAccess } from "../sync/access.js";
import { grantAccess } from "../sync/changeFeed.js";
import { parseDocId, type DocId } from "../sync/docIds.js";
import type { Role } from "../sync/roles.js";
import { inviteMail } from "./inviteMail.js";
import {
  acceptInvitation,
  closeInvitation,
  invitationFor,
  invitationForRow,
  invitationsFor,
  isMemberRole,
  listMembers,
  membership,
  openInvitation,
  ownerOf,
  removeMember,
  setInvitationRole,
  type MemberView,
} from "./memberStore.js";
import {
  connectedPeople,
  disconnect,
  parseIdentifier,
  personByEmail,
  personByHandle,
  personById,
  type Person,
} from "./people.js";

/** What the member routes are built from. */
export interface MemberRouteDeps {
  readSession: SessionReader;
  db: Db;
  notify: Notify;
  live: () => LiveHub;
  mailer: Mailer;
  publicUrl: string;
  now: () => number;
  /** Called after the roles given on one of the owner's pages changed. */
  membersChanged: (ownerId: string) => void;
}

export const ROLE_MESSAGE = "Choose view, comment or edit.";
const IDENTIFIER_MESSAGE = "Enter a username starting with @ or an email address.";
const NO_PERSON_MESSAGE = "No Pagewell account has that username.";
const OWNER_ONLY_MESSAGE = "Only the owner can do this.";
const NOT_MEMBER_MESSAGE = "This person is not a member.";
const INVITE_CLOSED_MESSAGE = "This invite is no longer open.";
const NOT_CONNECTED_MESSAGE = "You are not connected with this person.";
const INHERITED_MESSAGE = "This role comes from a page above. Change it there.";

type PageParams = { Params: { id: string } };
type MemberParams = { Params: { id: string; userId: string } };

function send(reply: FastifyReply, status: number, message: string) {
  return reply.code(status).send({ message });
}

/** A page the caller may see, with their role; null after a 404 was sent. */
function pageFor(
  db: Db,
  caller: Caller,
  rawId: string,
  reply: FastifyReply,
): { id: DocId; role: Role; ownerId: string } | null {
  const doc = parseDocId(rawId);
  const ownerId = doc?.kind === "page" ? ownerOf(db, doc.id) : null;
  const access = doc && ownerId ? resolveAccess(db, doc, caller.userId) : null;
  if (!doc || !ownerId || !access?.ok) {
    void send(reply, 404, NO_ACCESS_MESSAGE);
    return null;
  }
  return { id: doc.id, role: access.role, ownerId };
}

function publicPerson(person: Person, showEmail: boolean) {
  return { ...person, email: showEmail ? person.email : null };
}

/**
 * Members and invitations of pages, the people one works with, and access requests. Every
 * change of someone's role re-announces the page in their feed and nudges their clients; live
 * rooms hear of it through the access cache.
 */
export function registerMemberRoutes(app: FastifyInstance, deps: MemberRouteDeps): void {
  const { readSession, db, notify, live, now } = deps;
  const caller = (request: FastifyRequest, reply: FastifyReply) =>
    requireCaller(readSession, request, reply);
  const sharedChanged = (userId: string) => live().notifyUser(userId, { t: "shared" });
  const limited = (max: number) => ({
    config: { rateLimit: perAccountRateLimit(readSession, max) },
  });

  app.get<PageParams>("/api/pages/:id/members", async (request, reply) => {
    const me = caller(request, reply);
    if (!me) return reply;
    const page = pageFor(db, me, request.params.id, reply);
    if (!page) return reply;
    const isOwner = page.role === "owner";
    const owner = personById(db, page.ownerId);
    const members = listMembers(db, page.id, isOwner).map((member) =>
      isOwner || member.id === me.userId ? member : { ...member, email: null },
    );
    void reply.header("cache-control", "no-store");
    return {
      myRole: page.role,
      owner: owner ? publicPerson(owner, isOwner) : null,
      members,
    };
  });

  // Sections are not shared yet: they answer as not found, which the client shows as no role.
  app.all("/api/sections/:id/members*", async (request, reply) => {
    if (!caller(request, reply)) return reply;
    return send(reply, 404, NO_ACCESS_MESSAGE);
  });

  app.post<PageParams>("/api/pages/:id/members", limited(30), async (request, reply) => {
    const me = caller(request, reply);
    if (!me) return reply;
    const page = pageFor(db, me, request.params.id, reply);
    if (!page) return reply;
    if (page.role !== "owner") return send(reply, 403, OWNER_ONLY_MESSAGE);
    const body = (request.body ?? {}) as { identifier?: unknown; role?: unknown };
    if (!isMemberRole(body.role)) return send(reply, 400, ROLE_MESSAGE);
    const target = parseIdentifier(typeof body.identifier === "string" ? body.identifier : "");
    if (!target) return send(reply, 400, IDENTIFIER_MESSAGE);
    const person =
      target.kind === "handle"
        ? personByHandle(db, target.handle)
        : personByEmail(db, target.email);
    // Someone who blocked the owner cannot be found by them.
    if (person && hasBlocked(db, person.id, me.userId)) return send(reply, 404, NO_PERSON_MESSAGE);
    if (!person && target.kind === "handle") return send(reply, 404, NO_PERSON_MESSAGE);
    if (person?.id === me.userId) return send(reply, 400, "You own this page already.");
    if (person && membership(db, page.id, person.id))
      return send(reply, 409, "They already have access. Change their role in the list.");
    const email = person ? null : (target as { email: string }).email;
    const inviteId = openInvitation(
      db,
      { docId: page.id, inviterId: me.userId, inviteeId: person?.id ?? null, email },
      body.role,
      now(),
    );
    if (person) {
      notify({
        userId: person.id,
        kind: "invite",
        actorId: me.userId,
        pageId: page.id,
        details: {
          invite: {
            id: inviteId,
            targetType: "page",
            targetId: page.id,
            status: "pending",
            role: body.role,
          },
        },
      });
    }
    const inviter = personById(db, me.userId);
    const to = person?.email ?? email!;
    try {
      const link = `${deps.publicUrl}/?invite=${encodeURIComponent(inviteId)}`;
      await deps.mailer.send(inviteMail(to, inviter?.name || "Someone", link));
    } catch (error) {
      // The invitation stands without its mail: the app lists it too.
      request.log.warn({ err: error }, "invite mail not sent");
    }
    const member: MemberView = {
      id: person?.id ?? inviteId,
      name: person?.name ?? "",
      handle: person?.handle ?? null,
      email: to,
      role: body.role,
      pending: true,
      inherited: false,
      viaSection: false,
    };
    return reply.code(201).send({ member });
  });

  app.patch<MemberParams>("/api/pages/:id/members/:userId", async (request, reply) => {
    const me = caller(request, reply);
    if (!me) return reply;
    const page = pageFor(db, me, request.params.id, reply);
    if (!page) return reply;
    if (page.role !== "owner") return send(reply, 403, OWNER_ONLY_MESSAGE);
    const role = (request.body as { role?: unknown } | null)?.role;
    if (!isMemberRole(role)) return send(reply, 400, ROLE_MESSAGE);
    const { userId } = request.params;
    const member = membership(db, page.id, userId);
    if (member?.inherited) return send(reply, 400, INHERITED_MESSAGE);
    if (member) {
      grantAccess(db, page.id, userId, role, now());
      deps.membersChanged(page.ownerId);
      sharedChanged(userId);
    } else {
      const invitation = invitationForRow(db, page.id, userId);
      if (!invitation) return send(reply, 404, NOT_MEMBER_MESSAGE);
      setInvitationRole(db, invitation.id, role);
    }
    return { ok: true };
  });

  app.delete<MemberParams>("/api/pages/:id/members/:userId", async (request, reply) => {
    const me = caller(request, reply);
    if (!me) return reply;
    const page = pageFor(db, me, request.params.id, reply);
    if (!page) return reply;
    const { userId } = request.params;
    if (page.role !== "owner" && userId !== me.userId)
      return send(reply, 403, "You can only remove yourself.");
    const member = membership(db, page.id, userId);
    if (member?.inherited) return send(reply, 400, INHERITED_MESSAGE);
    if (member) {
      removeMember(db, page.id, userId);
      deps.membersChanged(page.ownerId);
      sharedChanged(userId);
      return reply.code(204).send();
    }
    const invitation = page.role === "owner" ? invitationForRow(db, page.id, userId) : null;
    if (!invitation) return send(reply, 404, NOT_MEMBER_MESSAGE);
    closeInvitation(db, invitation.id);
    return reply.code(204).send();
  });

  app.get("/api/invites", async (request, reply) => {
    const me = caller(request, reply);
    if (!me) return reply;
    void reply.header("cache-control", "no-store");
    return { invites: invitationsFor(db, me.userId) };
  });

  app.post<PageParams>("/api/invites/:id/accept", async (request, reply) => {
    const me = caller(request, reply);
    if (!me) return reply;
    const invitation = invitationFor(db, request.params.id, me.userId);
    if (!invitation) return send(reply, 404, INVITE_CLOSED_MESSAGE);
    acceptInvitation(db, invitation, me.userId, now());
    settleNotificationDetails(db, "invite", invitation.id, { status: "active" });
    deps.membersChanged(invitation.inviter_id);
    sharedChanged(me.userId);
    return { targetType: "page", targetId: invitation.doc_id, role: invitation.role };
  });

  app.post<PageParams>("/api/invites/:id/decline", async (request, reply) => {
    const me = caller(request, reply);
    if (!me) return reply;
    const invitation = invitationFor(db, request.params.id, me.userId);
    if (!invitation) return send(reply, 404, INVITE_CLOSED_MESSAGE);
    closeInvitation(db, invitation.id);
    settleNotificationDetails(db, "invite", invitation.id, { status: "declined" });
    return reply.code(204).send();
  });

  app.get("/api/people", async (request, reply) => {
    const me = caller(request, reply);
    if (!me) return reply;
    void reply.header("cache-control", "no-store");
    return { people: connectedPeople(db, me.userId) };
  });

  app.delete<PageParams>("/api/people/:id", async (request, reply) => {
    const me = caller(request, reply);
    if (!me) return reply;
    if (!disconnect(db, me.userId, request.params.id)) {
      return send(reply, 404, NOT_CONNECTED_MESSAGE);
    }
    return reply.code(204).send();
  });

  app.get("/api/users/lookup", limited(60), async (request, reply) => {
    const me = caller(request, reply);
    if (!me) return reply;
    const raw = (request.query as { q?: unknown }).q;
    const q = typeof raw === "string" ? raw.trim().replace(/^@/, "") : "";
    const target = parseIdentifier(q.includes("@") ? q : `@${q}`);
    if (!target) return send(reply, 400, IDENTIFIER_MESSAGE);
    const person =
      target.kind === "handle"
        ? personByHandle(db, target.handle)
        : personByEmail(db, target.email);
    if (!person || hasBlocked(db, person.id, me.userId)) return send(reply, 404, NO_PERSON_MESSAGE);
    return { user: publicPerson(person, target.kind === "email") };
  });
}

import { randomUUID } from "node:crypto";
import type { Db } from "../db/database.js";
import { statement } from "../db/statements.js";
import { grantAccess, revokeAccess } from "../sync/changeFeed.js";
import type { DocId } from "../sync/docIds.js";
import type { Role } from "../sync/roles.js";
import { ownerPageEntry } from "../versions/workspacePages.js";
import { connect, personById, type Person } from "./people.js";

/** A role that can be given to someone. */
export type MemberRole = Exclude<Role, "owner">;

/** The roles that can be given, in the order the client shows them. */
export const MEMBER_ROLES: readonly MemberRole[] = ["view", "comment", "edit"];

/** Whether a value is a role that can be given. */
export function isMemberRole(value: unknown): value is MemberRole {
  return typeof value === "string" && (MEMBER_ROLES as readonly string[]).includes(value);
}

/** A row of the people list: an accepted member, or an invitation not yet accepted. */
export interface MemberView {
  id: string;
  name: string;
  handle: string | null;
  email: string | null;
  role: MemberRole;
  pending: boolean;
  inherited: boolean;
  viaSection: boolean;
}

/** An invitation as its invitee lists it. */
export interface InviteView {
  id: string;
  owner: { name: string; handle: string | null };
  title: string;
  targetType: "page";
  targetId: string;
  role: MemberRole;
}

interface InvitationRow {
  id: string;
  doc_id: string;
  inviter_id: string;
  invitee_id: string | null;
  email: string | null;
  role: MemberRole;
}

/** The owner of a stored document, or null. */
export function ownerOf(db: Db, docId: string): string | null {
  return (
    statement<[string], { owner_id: string }>(
      db,
      "SELECT owner_id FROM documents WHERE id = ?",
    ).get(docId)?.owner_id ?? null
  );
}

/** Accepted members first (by when they joined), then open invitations. */
export function listMembers(db: Db, docId: string, withPending: boolean): MemberView[] {
  const members = statement<[string], Person & { role: MemberRole; inherited_from: string | null }>(
    db,
    `SELECT u.id, u.name, u.handle, u.email, m.role, m.inherited_from FROM document_members m
       JOIN "user" u ON u.id = m.user_id WHERE m.doc_id = ? ORDER BY m.granted_at, u.name`,
  )
    .all(docId)
    .map(({ inherited_from, ...row }) => ({
      ...row,
      pending: false,
      inherited: inherited_from !== null,
      viaSection: false,
    }));
  if (!withPending) return members;
  const pending = statement<
    [string],
    InvitationRow & { name: string | null; handle: string | null }
  >(
    db,
    `SELECT i.id, i.invitee_id, i.role, u.name, u.handle, coalesce(u.email, i.email) AS email
       FROM invitations i LEFT JOIN "user" u ON u.id = i.invitee_id
      WHERE i.doc_id = ? ORDER BY i.created_at`,
  )
    .all(docId)
    .map((row) => ({
      // An invitation by mail has no account yet; its row is named by the invitation.
      id: row.invitee_id ?? row.id,
      name: row.name ?? "",
      handle: row.handle,
      email: row.email,
      role: row.role,
      pending: true,
      inherited: false,
      viaSection: false,
    }));
  return [...members, ...pending];
}

/** Someone's accepted role on a page, and whether it comes from a page above; or null. */
export function membership(
  db: Db,
  docId: string,
  userId: string,
): { role: MemberRole; inherited: boolean } | null {
  const row = statement<[string, string], { role: MemberRole; inherited_from: string | null }>(
    db,
    "SELECT role, inherited_from FROM document_members WHERE doc_id = ? AND user_id = ?",
  ).get(docId, userId);
  return row ? { role: row.role, inherited: row.inherited_from !== null } : null;
}

/** The open invitation a member row names (by account or by the invitation's own id). */
export function invitationForRow(db: Db, docId: string, rowId: string): InvitationRow | null {
  return (
    statement<[string, string, string], InvitationRow>(
      db,
      `SELECT id, doc_id, inviter_id, invitee_id, email, role FROM invitations
        WHERE doc_id = ? AND (invitee_id = ? OR id = ?)`,
    ).get(docId, rowId, rowId) ?? null
  );
}

/** Opens an invitation, or changes the role of the one already open; answers its id. */
export function openInvitation(
  db: Db,
  input: { docId: string; inviterId: string; inviteeId: string | null; email: string | null },
  role: MemberRole,
  now: number,
): string {
  const existing = input.inviteeId
    ? invitationForRow(db, input.docId, input.inviteeId)
    : (statement<[string, string], InvitationRow>(
        db,
        "SELECT * FROM invitations WHERE doc_id = ? AND email = ?",
      ).get(input.docId, input.email!) ?? null);
  if (existing) {
    statement(db, "UPDATE invitations SET role = ? WHERE id = ?").run(role, existing.id);
    return existing.id;
  }
  const id = randomUUID();
  statement(
    db,
    `INSERT INTO invitations (id, doc_id, inviter_id, invitee_id, email, role, created_at)
       VALUES (?, ?, ?, ?, ?, ?, ?)`,
  ).run(id, input.docId, input.inviterId, input.inviteeId, input.email, role, now);
  return id;
}

/** Changes the role of an open invitation. */
export function setInvitationRole(db: Db, id: string, role: MemberRole): void {
  statement(db, "UPDATE invitations SET role = ? WHERE id = ?").run(role, id);
}

/** Closes an invitation (accepted, declined or cancelled alike: it is no longer open). */
export function closeInvitation(db: Db, id: string): void {
  statement(db, "DELETE FROM invitations WHERE id = ?").run(id);
}

// Invitations addressed to @user, by account or by their e-mail, from nobody they blocked.
const ADDRESSED_TO_USER = `SELECT i.id, i.doc_id, i.inviter_id, i.invitee_id, i.email, i.role
  FROM invitations i
 WHERE (i.invitee_id = @user OR (i.invitee_id IS NULL
        AND i.email = (SELECT lower(email) FROM "user" WHERE id = @user)))
   AND NOT EXISTS (SELECT 1 FROM user_blocks b WHERE b.blocker_id = @user AND b.blocked_id = i.inviter_id)`;

/** The open invitation with this id addressed to the user. */
export function invitationFor(db: Db, id: string, userId: string): InvitationRow | null {
  return (
    statement<[{ user: string; id: string }], InvitationRow>(
      db,
      `${ADDRESSED_TO_USER} AND i.id = @id`,
    ).get({ user: userId, id }) ?? null
  );
}

/** The open invitations addressed to the user, newest first. */
export function invitationsFor(db: Db, userId: string): InviteView[] {
  const rows = statement<[{ user: string }], InvitationRow>(
    db,
    `${ADDRESSED_TO_USER} ORDER BY i.created_at DESC`,
  ).all({ user: userId });
  return rows.map((row) => {
    const owner = personById(db, row.inviter_id);
    return {
      id: row.id,
      owner: { name: owner?.name ?? "", handle: owner?.handle ?? null },
      title: ownerPageEntry(db, row.inviter_id, row.doc_id)?.title ?? "",
      targetType: "page",
      targetId: row.doc_id,
      role: row.role,
    };
  });
}

/** Accepts an invitation: the role is given and the two people are connected. */
export function acceptInvitation(
  db: Db,
  invitation: InvitationRow,
  userId: string,
  now: number,
): void {
  closeInvitation(db, invitation.id);
  connect(db, userId, invitation.inviter_id, now);
  grantAccess(db, invitation.doc_id as DocId, userId, invitation.role, now);
  statement(db, "UPDATE document_members SET inviter_id = ? WHERE doc_id = ? AND user_id = ?").run(
    invitation.inviter_id,
    invitation.doc_id,
    userId,
  );
}

/** Takes a member's role away. */
export function removeMember(db: Db, docId: string, userId: string): void {
  revokeAccess(db, docId as DocId, userId);
}

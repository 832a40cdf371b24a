import type { Db } from "../db/database.js";
import { statement } from "../db/statements.js";
import type { SharedListSource } from "../http/sharedRoutes.js";
import { ownerPageEntry } from "../versions/workspacePages.js";
import { personById } from "./people.js";
import { ownerSection, sectionsSharedWith, sourceSection } from "./sectionMembers.js";

interface MembershipRow {
  doc_id: string;
  inherited_from: string | null;
  role: string;
  owner_id: string;
  owner_name: string;
  owner_handle: string | null;
}

/**
 * The pages and sections other people share with a user, with their place and their owner; a
 * page reached through a shared section is listed in that section.
 */
export function sharedWith(db: Db): SharedListSource {
  return (userId) => {
    const rows = statement<[string], MembershipRow>(
      db,
      `SELECT m.doc_id, m.inherited_from, m.role, d.owner_id, u.name AS owner_name, u.handle AS owner_handle
         FROM document_members m JOIN documents d ON d.id = m.doc_id
         JOIN "user" u ON u.id = d.owner_id
        WHERE m.user_id = ? ORDER BY m.granted_at`,
    ).all(userId);
    const pages = rows.flatMap((row) => {
      const entry = ownerPageEntry(db, row.owner_id, row.doc_id);
      if (entry?.deletedAt) return [];
      return [
        {
          id: row.doc_id,
          parentId: entry?.parentId ?? null,
          sortKey: entry?.sortKey || "a0",
          sectionId: row.inherited_from === null ? null : sourceSection(row.inherited_from),
          role: row.role,
          title: entry?.title ?? "",
          icon: entry?.icon ?? null,
          ownerId: row.owner_id,
          ownerName: row.owner_name,
          ownerHandle: row.owner_handle,
        },
      ];
    });
    const sections = sectionsSharedWith(db, userId).flatMap(({ ownerId, sectionId, role }) => {
      const section = ownerSection(db, ownerId, sectionId);
      const owner = personById(db, ownerId);
      if (!section) return [];
      return [
        {
          id: sectionId,
          name: section.name,
          icon: section.icon,
          role,
          ownerId,
          owner: { name: owner?.name ?? "", handle: owner?.handle ?? null },
        },
      ];
    });
    return { pages, sections };
  };
}

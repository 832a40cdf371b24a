import { useEffect, useState } from "react";
import type { PageEntry } from "../../workspace/pages";
import { lastEdited, longTime } from "../../workspace/timeLabels";
import { useWorkspace } from "../../workspace/workspaceContext";

const WORDS = new Intl.NumberFormat("en-US");

/** The page's word count and times under the root view. */
export function PageMenuFooter({
  page,
}: {
  page: Pick<PageEntry, "id" | "createdAt" | "editedAt">;
}) {
  const { exportPage } = useWorkspace();
  const [words, setWords] = useState<number | null>(null);
  useEffect(() => {
    let live = true;
    exportPage(page.id).then(
      (exported) => live && setWords(exported.words),
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, [exportPage, page.id]);
  const lines: [string, string][] = [
    ["Word count", words === null ? "…" : WORDS.format(words)],
    ["Created", longTime(page.createdAt) || "Unknown"],
    ["Last edited", longTime(lastEdited(page)) || "Unknown"],
  ];
  return (
    <div className="pgw-page-menu-footer" data-testid="page-menu-footer">
      {lines.map(([label, value]) => (
        <div key={label}>
          {label}: {value}
        </div>
      ))}
    </div>
  );
}

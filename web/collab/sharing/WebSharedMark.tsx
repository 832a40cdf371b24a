import { Globe } from "lucide-react";
import { Icon } from "../../ui/kit/Icon";
import { useShare } from "./shareContext";

/** A small globe beside a page published to the web. */
export function WebSharedMark({ pageId }: { pageId: string }) {
  const { sharedIds } = useShare();
  if (!sharedIds.has(pageId)) return null;
  return (
    <span title="Shared to web" data-testid={`web-shared-${pageId}`} className="shrink-0">
      <Icon as={Globe} size={12} className="text-muted-foreground" />
    </span>
  );
}

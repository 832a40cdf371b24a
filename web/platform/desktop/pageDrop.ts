import { inspect, unvalidatedValue } from "../values/unvalidated";
import { invoke } from "./bridge";
import { parseCaptureDrop } from "./captureDrop";
import { IS_DESKTOP } from "./flags";

/**
 * Whether a drop carries files the web view hides from the page: in the desktop window a file
 * from another program arrives as a link whose text the page may not read.
 */
export function isHiddenFileDrop(transfer: DataTransfer | null): boolean {
  if (!IS_DESKTOP || !transfer) return false;
  const types = Array.from(transfer.types);
  return (
    !types.includes("Files") &&
    types.includes("text/uri-list") &&
    transfer.getData("text/uri-list") === ""
  );
}

/**
 * The files of the drop on the page that just happened, read through the host; none it lost.
 * The host learns of a drop before the page does, so it is asked from the drop event itself.
 */
export async function pageDropFiles(): Promise<File[]> {
  const drop = parseCaptureDrop(await invoke("page_drop_take").catch(() => unvalidatedValue(null)));
  if (!drop) return [];
  const files: File[] = [];
  for (const file of drop.files) {
    const bytes = await invoke("capture_drop_read", { id: drop.id, path: file.path }).then(
      (answer) => inspect(answer),
      () => null,
    );
    const name = file.name ?? file.path.split("/").pop() ?? "file";
    if (bytes instanceof ArrayBuffer) files.push(new File([bytes], name));
  }
  return files;
}

import { useEffect } from "react";
import { requestDiscussionFocus } from "../collab/discussionFocus";
import { useAppLocation } from "../platform/location/location";
import { hasPageId, matchRoute } from "../platform/location/routeTable";

/** The page and discussion thread a page address asks to show ("/p/<id>?comment=<thread>"). */
export function commentLinkTarget(
  pathname: string,
  search: string,
): { pageId: string; threadId: string } | null {
  const route = matchRoute(pathname);
  if (route.area !== "app" || route.route.name !== "page" || !hasPageId(route.route)) return null;
  const threadId = new URLSearchParams(search).get("comment") ?? "";
  if (threadId === "") return null;
  return { pageId: route.route.id.toLowerCase(), threadId };
}

/** Brings the thread a page address names into focus, once per address. */
export function useCommentLinkFocus(): void {
  const { pathname, search } = useAppLocation();
  const target = commentLinkTarget(pathname, search);
  const pageId = target?.pageId ?? null;
  const threadId = target?.threadId ?? null;
  useEffect(() => {
    if (pageId !== null && threadId !== null) requestDiscussionFocus(pageId, threadId);
  }, [pageId, threadId]);
}

/** Mounted once in the signed-in stack, beside the pane area that shows the page. */
export function CommentLinkFocus(): null {
  useCommentLinkFocus();
  return null;
}

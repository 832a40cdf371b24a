import { NewNoteRoute } from "../routes/screens/NewNoteRoute";
import { RedirectTo } from "../routes/screens/RedirectTo";
import { hasPageId, type AppRoute } from "../routes/routeTable";
import { PRODUCT_TITLE, useBrowserTitle } from "./browserTitle";
import { TrashScreen } from "./trash/TrashScreen";
import { PageView } from "../editor/page-view/PageView";

/** The screen of a signed-in route, inside the shell. */
export function AppScreen({ route }: { route: AppRoute }) {
  // The workspace title follows the focused tab once tabs exist; until then no page is focused.
  useBrowserTitle(route.name === "index" || route.name === "page" ? PRODUCT_TITLE : null);
  switch (route.name) {
    case "history":
      return <RedirectTo to={hasPageId(route) ? `/p/${route.id.toLowerCase()}` : "/"} />;
    case "ink":
      return hasPageId(route) ? <div className="flex-1" /> : <RedirectTo to="/" />;
    case "settings":
      return <RedirectTo to="/" />;
    case "settings-index":
      return <RedirectTo to="/settings/account" />;
    case "new":
      return <NewNoteRoute />;
    case "trash":
      return <TrashScreen />;
    case "page":
      return <PageView key={route.id.toLowerCase()} pageId={route.id.toLowerCase()} active />;
    default:
      return <div data-testid={`screen-${route.name}`} className="flex-1" />;
  }
}

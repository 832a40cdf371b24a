import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "../styles";
import { KitPreview } from "./KitPreview";

const container = document.getElementById("root");
if (!container) throw new Error("The page has no #root element.");
createRoot(container).render(
  <StrictMode>
    <KitPreview />
  </StrictMode>,
);

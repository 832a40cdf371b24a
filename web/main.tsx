import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { App } from "./shell/App";
import "./ui/styles";

const container = document.getElementById("root");
if (!container) throw new Error("The page has no #root element.");
document.documentElement.classList.add("pw-app");
createRoot(container).render(
  <StrictMode>
    <App />
  </StrictMode>,
);

import { cleanup, render, screen, waitFor } from "@testing-library/react";
import { afterEach, expect, it, vi } from "vitest";
import { setDevicePref } from "../../ui/prefs/devicePrefs";
import { SemanticSearchRow } from "./SemanticSearchRow";

const features = vi.hoisted(() => ({ embeddings: true }));
vi.mock("../../sync/serverFeatures", () => ({
  fetchServerFeatures: () => Promise.resolve({ admin: false, ...features }),
}));

afterEach(() => {
  cleanup();
  localStorage.clear();
});

it.each([
  // server lists a model, device preference → what the switch shows
  [true, true, { checked: true, disabled: false }],
  [true, false, { checked: false, disabled: false }],
  [false, true, { checked: false, disabled: true }],
  [false, false, { checked: false, disabled: true }],
])(
  "with the server offering search by meaning %s and the preference %s, shows %j",
  async (offered, wanted, shown) => {
    features.embeddings = offered;
    setDevicePref("semanticSearch", wanted);
    render(<SemanticSearchRow />);
    const toggle = screen.getByRole("switch", { name: "Search by meaning" });
    await waitFor(() => expect(toggle.hasAttribute("disabled")).toBe(shown.disabled));
    expect(toggle.getAttribute("aria-checked")).toBe(String(shown.checked));
  },
);

import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import VersionPreview from "./VersionPreview";
import { doc, para } from "./diffFixtures";

describe("VersionPreview", () => {
  afterEach(cleanup);

  it("shows a version read-only under its title", async () => {
    render(
      <VersionPreview
        versionKey="v1"
        title=""
        stateJson={JSON.stringify(doc(para("kept words")))}
        dark={false}
      />,
    );
    expect(screen.getByRole("heading").textContent).toBe("Untitled");
    expect(await screen.findByText("kept words")).toBeTruthy();
    expect(screen.getByRole("textbox").getAttribute("contenteditable")).toBe("false");
  });

  it.each([
    ["an unknown node type", JSON.stringify(doc({ type: "pgw-from-the-future", version: 1 }))],
    ["text that is not JSON", "{not json"],
  ])("says it could not load %s, and logs why", (_, stateJson) => {
    const logged = vi.spyOn(console, "error").mockImplementation(() => undefined);
    render(<VersionPreview versionKey="bad" title="T" stateJson={stateJson} dark={false} />);
    expect(screen.getByRole("status").textContent).toBe("Could not load this version.");
    expect(logged).toHaveBeenCalledWith("[version-preview]", expect.anything());
    logged.mockRestore();
  });
});

import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { createPage } from "./pageCreation";
import { inertOperationsEnv, loggingEnv } from "./testSessionEnv";
import { useWorkspace } from "./workspaceContext";
import { WorkspaceProvider } from "./WorkspaceProvider";

afterEach(cleanup);

function PageTitles() {
  const { pages, ws } = useWorkspace();
  return (
    <div>
      <span data-testid="titles">{pages.map((page) => page.title).join(",")}</span>
      <button onClick={() => createPage(ws, { parentId: null, title: "New" })}>add</button>
    </div>
  );
}

describe("WorkspaceProvider", () => {
  it("fails with the hook's message outside the provider", () => {
    const quiet = console.error;
    console.error = () => {};
    try {
      expect(() => render(<PageTitles />)).toThrow(
        "useWorkspace must be used inside WorkspaceProvider",
      );
    } finally {
      console.error = quiet;
    }
  });

  it("shows a failed build with a retry instead of an endless spinner", async () => {
    const { env } = loggingEnv({ startupPageIds: () => [] });
    const open = env.openDocStore;
    let failures = 1;
    env.openDocStore = async (userId) => {
      if (failures-- > 0) throw new Error("The database is blocked");
      return open(userId);
    };
    const warn = console.warn;
    console.warn = () => {};
    try {
      render(
        <WorkspaceProvider
          userId="u1"
          email="a@b.c"
          fallback={<p>loading</p>}
          env={env}
          operationsEnv={inertOperationsEnv}
        >
          <PageTitles />
        </WorkspaceProvider>,
      );
      expect(await screen.findByTestId("workspace-error")).toHaveProperty(
        "textContent",
        expect.stringContaining("The database is blocked"),
      );
      fireEvent.click(screen.getByTestId("workspace-retry"));
      expect(await screen.findByTestId("titles")).toBeTruthy();
    } finally {
      console.warn = warn;
    }
  });

  it("shows the pages and follows changes of the workspace document", async () => {
    const { env } = loggingEnv({ startupPageIds: () => [] });
    render(
      <WorkspaceProvider
        userId="u1"
        email="a@b.c"
        fallback={<p>loading</p>}
        env={env}
        operationsEnv={inertOperationsEnv}
      >
        <PageTitles />
      </WorkspaceProvider>,
    );
    expect(screen.getByText("loading")).toBeTruthy();
    const titles = await screen.findByTestId("titles");
    act(() => fireEvent.click(screen.getByText("add")));
    // The list subscribes to the document after its first paint, which a busy machine can delay
    // past the click; it reads the document again as it subscribes.
    await waitFor(() => expect(titles.textContent).toBe("New"));
  });

  it("stops every service when unmounted before the build completes", async () => {
    const { env, log } = loggingEnv({ startupPageIds: () => [] });
    let letBuildContinue = () => {};
    const open = env.openDocStore;
    env.openDocStore = async (userId) => {
      await new Promise<void>((resolve) => (letBuildContinue = resolve));
      return open(userId);
    };
    const view = render(
      <WorkspaceProvider
        userId="u1"
        email="a@b.c"
        fallback={<p>loading</p>}
        env={env}
        operationsEnv={inertOperationsEnv}
      >
        <PageTitles />
      </WorkspaceProvider>,
    );
    await act(async () => {});
    view.unmount();
    letBuildContinue();
    await act(async () => {});
    expect(log).not.toContain("sync");
    expect(log).not.toContain("mark workspace-ready");
  });
});

import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

type MediaListener = () => void;

function fakeSystemScheme(initiallyDark: boolean) {
  const listeners = new Set<MediaListener>();
  const query = {
    matches: initiallyDark,
    addEventListener: (_: string, listener: MediaListener) => listeners.add(listener),
    removeEventListener: (_: string, listener: MediaListener) => listeners.delete(listener),
  };
  vi.stubGlobal("matchMedia", () => query);
  return {
    switchTo(dark: boolean) {
      query.matches = dark;
      for (const listener of listeners) listener();
    },
    listenerCount: () => listeners.size,
  };
}

async function freshTheme() {
  vi.resetModules();
  return {
    ...(await import("./themePreference")),
    ...(await import("./ThemeToggleButton")),
    ...(await import("./colorwayPreference")),
  };
}

const rootIsDark = () => document.documentElement.classList.contains("dark");

beforeEach(() => {
  localStorage.clear();
  document.documentElement.className = "";
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

describe("theme preference", () => {
  it("reads an unknown stored value such as Dark as system", async () => {
    localStorage.setItem("pgw:theme", "Dark");
    fakeSystemScheme(false);
    expect((await freshTheme()).getThemePreference()).toBe("system");
  });

  it("follows the system while on system, and stops following once a scheme is stored", async () => {
    const system = fakeSystemScheme(false);
    const theme = await freshTheme();
    const stop = theme.initTheme();
    expect(rootIsDark()).toBe(false);
    system.switchTo(true);
    expect(rootIsDark()).toBe(true);

    theme.setThemePreference("light");
    expect(localStorage.getItem("pgw:theme")).toBe("light");
    system.switchTo(false);
    system.switchTo(true);
    expect(rootIsDark()).toBe(false);

    stop();
    expect(system.listenerCount()).toBe(0);
  });

  it("toggles from a dark system to a stored light theme", async () => {
    fakeSystemScheme(true);
    const theme = await freshTheme();
    theme.initTheme();
    render(<theme.ThemeToggleButton />);
    const button = screen.getByRole("button", { name: "Toggle dark mode" });
    expect(button.dataset.testid).toBe("theme-toggle");
    act(() => fireEvent.click(button));
    expect(localStorage.getItem("pgw:theme")).toBe("light");
    expect(rootIsDark()).toBe(false);
  });

  it("stores system and classic as absent keys", async () => {
    fakeSystemScheme(false);
    localStorage.setItem("pgw:theme", "dark");
    localStorage.setItem("pgw:colorway", "rose");
    const theme = await freshTheme();
    theme.setThemePreference("system");
    theme.setColorway("classic");
    expect(localStorage.getItem("pgw:theme")).toBeNull();
    expect(localStorage.getItem("pgw:colorway")).toBeNull();
  });
});

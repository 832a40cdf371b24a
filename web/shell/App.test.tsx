import { render, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { App } from "./App";

describe("App", () => {
  it("renders the root screen with the product name", () => {
    render(<App />);
    expect(screen.getByTestId("app-root").textContent).toContain("Pagewell");
  });
});

import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import type { PresenceAvatar } from "../../collab/presence";
import { AvatarStack } from "./PresenceAvatars";

const avatar = (name: string): PresenceAvatar => ({
  conn: `c-${name}`,
  userId: name,
  label: name,
  initials: name.slice(0, 1),
  color: "#2563eb",
});

afterEach(cleanup);

describe("AvatarStack", () => {
  it("shows the first avatars, then +N, and names everyone in its label", () => {
    const five = ["Ada", "Bob", "Cy", "Di", "Ed"].map(avatar);
    render(<AvatarStack avatars={five} max={4} />);
    const group = screen.getByRole("group", { name: "Also here: Ada, Bob, Cy, Di, Ed" });
    expect(group.getAttribute("title")).toBe("Also here: Ada, Bob, Cy, Di, Ed");
    expect([...group.children].map((circle) => circle.textContent)).toEqual([
      "A",
      "B",
      "C",
      "D",
      "+1",
    ]);
    const first = group.children[0] as HTMLElement;
    expect(first.style.backgroundColor).toBe("rgb(37, 99, 235)");
    expect((group.children[1] as HTMLElement).style.marginLeft).toBe("-6px");
  });

  it("shows everyone when they fit, and nothing when nobody else is here", () => {
    const { container, rerender } = render(<AvatarStack avatars={[avatar("Ada")]} max={2} />);
    expect(screen.getByRole("group").textContent).toBe("A");
    rerender(<AvatarStack avatars={[]} max={2} />);
    expect(container.innerHTML).toBe("");
  });
});

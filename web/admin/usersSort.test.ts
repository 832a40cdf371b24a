import { describe, expect, it } from "vitest";
import { FIRST_USERS_VIEW, pageCount, sortByColumn } from "./usersSort";

describe("users list sorting", () => {
  it("flips a column pressed twice and starts another in its own order on page 1", () => {
    const email = sortByColumn({ ...FIRST_USERS_VIEW, page: 3 }, "email");
    expect(email).toEqual({ sort: "email", dir: "asc", page: 1 });
    const again = sortByColumn({ ...email, page: 2 }, "email");
    expect(again).toEqual({ sort: "email", dir: "desc", page: 1 });
    expect(sortByColumn(again, "pages")).toEqual({ sort: "pages", dir: "desc", page: 1 });
  });

  it.each([
    [120, 50, 3],
    [100, 50, 2],
    [0, 50, 1],
  ])("counts %s users in pages of %s as %s pages", (total, size, pages) => {
    expect(pageCount(total, size)).toBe(pages);
  });
});

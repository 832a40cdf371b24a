import { describeHostProgram } from "../support/hostProgramSuite.js";

// The program is tests/host/display/find_and_ink_in_host_test.cpp.
describeHostProgram({
  title: "find in page and the ink view in the desktop host under Xvfb",
  test:
    "signs in and types a page, finds and marks every match as the query is typed (custom " +
    "highlights or boxes where WebKitGTK has none), and draws a mouse stroke in the ink view",
  envVar: "PAGEWELL_HOST_FIND_INK_TEST",
  program: "pagewell_find_ink_host_tests",
  windowManager: false,
  cases: 3,
});

import { describeHostProgram } from "../support/hostProgramSuite.js";

// The program is tests/host/display/tabs_in_host_test.cpp.
describeHostProgram({
  title: "tabs in the desktop host under Xvfb with a window manager",
  test:
    "Ctrl+T, Ctrl+Tab, Ctrl+1 and Ctrl+W reach the page, the strip starts at the window's edge, " +
    "and a press on the strip's empty area moves the window while one on a tab does not",
  envVar: "PAGEWELL_HOST_TABS_TEST",
  program: "pagewell_tabs_host_tests",
  windowManager: true,
  cases: 4,
});

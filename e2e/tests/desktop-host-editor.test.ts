import { describeHostProgram } from "../support/hostProgramSuite.js";

// The program is tests/host/display/editor_in_host_test.cpp.
describeHostProgram({
  title: "the page editor in the desktop host under Xvfb",
  test:
    "signs in on its own screen with the token in the keychain, types a page with key presses, " +
    "draws the caret at a soft wrap, a second host reads the page from the server, the system " +
    "menu shows only in text fields, and the editor's menu copies and pastes",
  envVar: "PAGEWELL_HOST_EDITOR_TEST",
  program: "pagewell_editor_host_tests",
  windowManager: false,
  cases: 6,
});

import { describeHostProgram } from "../support/hostProgramSuite.js";

// The program is tests/host/display/inbox_in_host_test.cpp.
describeHostProgram({
  title: "paste to inbox in the desktop host under Xvfb",
  test: "pastes text from the X clipboard into the inbox with the app's shortcut",
  envVar: "PAGEWELL_HOST_INBOX_TEST",
  program: "pagewell_inbox_host_tests",
  windowManager: false,
  cases: 1,
});

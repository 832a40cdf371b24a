import { describeHostProgram } from "../support/hostProgramSuite.js";

// The program is tests/host/display/notch_in_host_test.cpp; its tray watcher shares the D-Bus
// session the run gets for its keychain.
describeHostProgram({
  title: "the notch panel opened from the tray in the desktop host under Xvfb",
  test: "opens by the tray, reaches main and the server, hides on Escape and reopens on the same page",
  envVar: "PAGEWELL_HOST_NOTCH_TEST",
  program: "pagewell_notch_host_tests",
  windowManager: false,
  cases: 1,
});

import { describeHostProgram } from "../support/hostProgramSuite.js";

// The program is tests/host/display/import_in_host_test.cpp.
describeHostProgram({
  title: "importing in the desktop host under Xvfb",
  test: "imports a Markdown file chosen in the host's file chooser from Settings › Import",
  envVar: "PAGEWELL_HOST_IMPORT_TEST",
  program: "pagewell_import_host_tests",
  windowManager: false,
  cases: 1,
});

import { describeHostProgram } from "../support/hostProgramSuite.js";

// The program is tests/host/display/export_in_host_test.cpp; its backups land in the throwaway
// home the keychain wrapper gives it.
describeHostProgram({
  title: "scheduled backups in the desktop host under Xvfb",
  test: "signs in, makes a page, and with backups on the first check leaves a valid archive listing it; Back up now in settings leaves another",
  envVar: "PAGEWELL_HOST_EXPORT_TEST",
  program: "pagewell_export_host_tests",
  windowManager: false,
  cases: 3,
});

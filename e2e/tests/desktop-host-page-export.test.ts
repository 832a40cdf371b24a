import { describeHostProgram } from "../support/hostProgramSuite.js";

// The program is tests/host/display/page_export_in_host_test.cpp; its exports land in the
// throwaway home the keychain wrapper gives it, and its printing goes to a PDF file of its own.
describeHostProgram({
  title: "page exports in the desktop host under Xvfb",
  test:
    'exports a page titled "../x" as Markdown twice into the download folder under safe, ' +
    "numbered names, and prints it to a PDF file",
  envVar: "PAGEWELL_HOST_PAGE_EXPORT_TEST",
  program: "pagewell_page_export_host_tests",
  windowManager: false,
  cases: 2,
});

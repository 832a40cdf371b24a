import { describeHostProgram } from "../support/hostProgramSuite.js";

// The program is tests/host/display/media_in_host_test.cpp; its downloads land in the throwaway
// home the keychain wrapper gives it.
describeHostProgram({
  title: "media blocks in the desktop host under Xvfb",
  test:
    "adds a picture through the host's chooser, saves its download without overwriting, " +
    "records a voice memo with the mock microphone (or says it cannot), refuses the camera and " +
    "makes a PDF dropped from another program a file block that downloads again",
  envVar: "PAGEWELL_HOST_MEDIA_TEST",
  program: "pagewell_media_host_tests",
  windowManager: false,
  cases: 5,
});

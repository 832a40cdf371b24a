import { configure } from "@testing-library/dom";

/**
 * How long a unit test waits for some state before it fails. The bound only turns a hang into a
 * clear failure: a machine busy with other builds and tests can take seconds for what an idle one
 * does at once. It stays under the test's own deadline so that this failure is the one reported.
 */
export const STATE_WAIT = { timeout: 20_000, interval: 20 } as const;

configure({ asyncUtilTimeout: STATE_WAIT.timeout });

/**
 * Room for the few tests that build documents at the editor's limits (tens of thousands of
 * nodes): they take about a second alone and many times that on a busy machine.
 */
export const HEAVY_TEST_TIMEOUT_MS = 60_000;

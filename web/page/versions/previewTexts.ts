/** Shown where a version's content cannot be fetched or read. */
export const LOAD_ERROR_TEXT = "Could not load this version.";

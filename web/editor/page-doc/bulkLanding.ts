import { createCommand } from "lexical";

/**
 * Dispatched with true before a change that goes into the page over several updates (a long
 * paste), and with false once all of it is in.
 */
export const BULK_LANDING_COMMAND = createCommand<boolean>("BULK_LANDING_COMMAND");

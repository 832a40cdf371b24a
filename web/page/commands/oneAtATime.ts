/** Runs asynchronous actions one at a time: while one runs, another call does nothing. */
export function oneAtATime(onError: (message: string) => void) {
  let busy = false;
  return async (action: () => Promise<void>): Promise<void> => {
    if (busy) return;
    busy = true;
    try {
      await action();
    } catch (error) {
      onError(error instanceof Error && error.message ? error.message : "Something went wrong");
    } finally {
      busy = false;
    }
  };
}

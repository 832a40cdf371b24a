import { spawn } from "node:child_process";
import { fileURLToPath } from "node:url";

/** Runs a command in a throwaway Secret Service session (the host keeps its token there). */
export const WITH_SECRET_SERVICE = fileURLToPath(
  new URL("../../tests/host/services/with_secret_service.sh", import.meta.url),
);

/** Runs a command beside a window manager on the current X display. */
export const WITH_WINDOW_MANAGER = fileURLToPath(
  new URL("../../tests/host/display/with_window_manager.sh", import.meta.url),
);

/** How a host program ended: its exit code and its stdout and stderr together. */
export interface ProgramRun {
  code: number | null;
  output: string;
}

/** Runs a command to its end; it is killed with its children at the deadline. */
export function runToEnd(
  command: string,
  args: string[],
  env: NodeJS.ProcessEnv,
  deadlineMs: number,
): Promise<ProgramRun> {
  return new Promise((resolve, reject) => {
    const child = spawn(command, args, { env, detached: true, stdio: ["ignore", "pipe", "pipe"] });
    let output = "";
    child.stdout.on("data", (chunk: Buffer) => (output += chunk.toString()));
    child.stderr.on("data", (chunk: Buffer) => (output += chunk.toString()));
    const timer = setTimeout(() => {
      output += `\n[killed after ${deadlineMs} ms]`;
      if (child.pid !== undefined) process.kill(-child.pid, "SIGKILL");
    }, deadlineMs);
    child.once("error", reject);
    child.once("close", (code) => {
      clearTimeout(timer);
      resolve({ code, output });
    });
  });
}

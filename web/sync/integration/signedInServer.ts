import { afterAll, beforeAll } from "vitest";
import { INTEGRATION_TEST_MS, makeDevice, type Device } from "./device";
import { signUpUser, startRealServer, type RealServer } from "./realServer";

/** The real server with one signed-up user, shared by a test file's tests. */
export interface SignedInServer {
  readonly server: RealServer;
  readonly token: string;
  readonly userId: string;
  /** A new device of that user, closed with the server after the file's tests. */
  device(options?: { live?: boolean }): Promise<Device>;
  /** Closes a device made some other way with the server, after the file's tests. */
  closeAfterTests(device: Device): Device;
}

/** Starts the server (with any settings given) and signs a user up before the file's tests; stops both after them. */
export function setUpSignedInServer(settings: Record<string, string> = {}): SignedInServer {
  let server: RealServer | undefined;
  let account: { token: string; userId: string } | undefined;
  const open: Device[] = [];

  beforeAll(async () => {
    server = await startRealServer(settings);
    account = await signUpUser(server);
  }, INTEGRATION_TEST_MS);

  afterAll(async () => {
    await Promise.all(open.map((device) => device.close()));
    await server?.stop();
  });

  const started = () => {
    if (!server || !account) throw new Error("The real server is used before it has started.");
    return { server, account };
  };

  return {
    get server() {
      return started().server;
    },
    get token() {
      return started().account.token;
    },
    get userId() {
      return started().account.userId;
    },
    async device(options = {}) {
      const { server, account } = started();
      const made = await makeDevice(server, account.token, options);
      open.push(made);
      return made;
    },
    closeAfterTests(device) {
      open.push(device);
      return device;
    },
  };
}

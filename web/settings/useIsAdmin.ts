/** Whether the signed-in user administers the server; answers false until the admin screens exist. */
export function useIsAdmin(): boolean {
  return false;
}

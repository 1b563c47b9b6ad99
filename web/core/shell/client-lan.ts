// Whether this page runs as a LAN client in a collaborator's browser. The LAN
// client mode comes later; until then every page is the main device.
export function estClientLan(): boolean {
  return false;
}

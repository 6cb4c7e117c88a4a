// The bots route stand-in of the AI settings checks, with every call read
// back as its route and arguments.
import { fakeRoutes as routeCall, type RouteTable } from "../../testing/botRoutes";

export function fakeRoutes(table: Record<string, unknown>) {
  const call = routeCall(table as RouteTable);
  const recorded = () => call.mock.calls.map(([route, args]) => ({ route, args: (args ?? {}) as Record<string, any> }));
  const sent = (route: string) => recorded().filter((c) => c.route === route).map((c) => c.args);
  return {
    call,
    get calls() {
      return recorded();
    },
    sent,
    table,
  };
}

export const failWith = (message: string) => () => {
  throw new Error(message);
};

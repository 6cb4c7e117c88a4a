// A stand-in for the bots routes in the AI settings checks: each route
// answers from a table (a value or a function of the arguments), a route
// not in it fails as the server's "not available" does, and every call is
// recorded.
export type RouteReply = unknown | ((args: Record<string, any>) => unknown);

export function fakeRoutes(table: Record<string, RouteReply>) {
  const calls: { route: string; args: Record<string, any> }[] = [];
  const call = async (route: string, args: Record<string, any> = {}) => {
    calls.push({ route, args });
    if (!(route in table)) throw new Error(`not available: ${route} is not part of this build yet`);
    const reply = table[route];
    return typeof reply === "function" ? reply(args) : structuredClone(reply);
  };
  const sent = (route: string) => calls.filter((c) => c.route === route).map((c) => c.args);
  return { call, calls, sent, table };
}

export const failWith = (message: string) => () => {
  throw new Error(message);
};

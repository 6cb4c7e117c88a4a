// A fake desktop program for the model screens' checks: commands answer from
// a table, bots routes through `bots_call` as the program relays them.
import type { Answerer } from "../testing/shellModule";

export type Reply = unknown | ((args: Record<string, any>) => unknown);

const run = (reply: Reply, args: Record<string, any>) => (typeof reply === "function" ? reply(args) : reply);

export function fakeProgram(commands: Record<string, Reply>, routes: Record<string, Reply> = {}): Answerer {
  return async (name, args) => {
    if (name === "bots_call") {
      const route = String(args.route);
      if (!(route in routes)) return { ok: false, error: `no route ${route}` };
      try {
        return { ok: true, data: await run(routes[route], (args.args ?? {}) as Record<string, any>) };
      } catch (e) {
        return { ok: false, error: e instanceof Error ? e.message : String(e) };
      }
    }
    if (!(name in commands)) throw `Command ${name} not found`;
    return run(commands[name], args);
  };
}

export const callsTo = (invoke: { mock: { calls: unknown[][] } }, name: string) =>
  invoke.mock.calls.filter((c) => c[0] === name).map((c) => c[1] as Record<string, any>);

export const routeCallsTo = (invoke: { mock: { calls: unknown[][] } }, route: string) =>
  callsTo(invoke, "bots_call").filter((a) => a.route === route).map((a) => a.args as Record<string, any>);

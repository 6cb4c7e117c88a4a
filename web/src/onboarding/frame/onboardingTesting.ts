// A fake desktop program for the onboarding checks: commands answer from a
// table (a function, a value, or a thrown error), bots routes through
// `bots_call` as the program relays them.
import { type Answerer } from "../../testing/shellModule";

export type Reply = unknown | ((args: Record<string, unknown>) => unknown);
export type Replies = Record<string, Reply>;

const run = (reply: Reply, args: Record<string, unknown>) => (typeof reply === "function" ? reply(args) : reply);

export function answerFrom(commands: Replies, routes: Replies = {}): Answerer {
  return async (name, args) => {
    if (name === "bots_call") {
      const route = String(args.route);
      if (!(route in routes)) return { ok: false, error: `no route ${route}` };
      return { ok: true, data: await run(routes[route], (args.args ?? {}) as Record<string, unknown>) };
    }
    if (!(name in commands)) throw `Command ${name} not found`;
    return run(commands[name], args);
  };
}

/** The commands a call list holds, by name, with their arguments. */
export const callsOf = (invoke: { mock: { calls: unknown[][] } }, name: string) =>
  invoke.mock.calls.filter((c) => c[0] === name).map((c) => c[1] as Record<string, unknown>);

export const routeCalls = (invoke: { mock: { calls: unknown[][] } }, route: string) =>
  callsOf(invoke, "bots_call").filter((a) => a.route === route).map((a) => a.args as Record<string, unknown>);

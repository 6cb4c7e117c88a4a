// A fake desktop program for the marketplace checks: bots routes answer
// through `bots_call` as the program relays them, {ok, data} or
// {ok: false, error}.
import { act } from "@testing-library/react";

export type Route = (args: Record<string, any>) => unknown;

/** A route that fails with the given text, as the program answers a failed Zelko route. */
export const failing = (error: string): Route => () => ({ fail: error });

export function botsProgram(routes: () => Record<string, Route>) {
  return async (name: string, args: Record<string, any>) => {
    if (name !== "bots_call") throw new Error(`unexpected ${name}`);
    const route = routes()[args.route];
    if (!route) return { ok: false, error: `no route ${args.route}` };
    const data = (await route(args.args ?? {})) as any;
    return data && typeof data === "object" && "fail" in data ? { ok: false, error: data.fail } : { ok: true, data };
  };
}

export const routeArgs = (invoke: { mock: { calls: unknown[][] } }, route: string) =>
  invoke.mock.calls.filter((c) => c[0] === "bots_call" && (c[1] as any).route === route).map((c) => (c[1] as any).args);

export const flush = () => act(async () => {
  for (let i = 0; i < 8; i += 1) await Promise.resolve();
  await new Promise((r) => setTimeout(r, 0));
});

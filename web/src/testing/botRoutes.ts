// A stand-in for the bots route call: each route answers from a table, a
// route that is not in it fails the way the real call does, with the error
// text of an `ok: false` answer.
import { vi } from "vitest";

export type RouteTable = Record<string, (args: any) => unknown>;

export function fakeRoutes(table: RouteTable) {
  return vi.fn(async (route: string, args: any = {}) => {
    const answer = table[route];
    if (!answer) throw new Error(`not available: ${route} is not part of this build yet`);
    return answer(args);
  });
}

/** A route answer that waits until the test lets it go. */
export function heldAnswer<T>() {
  let release: (value: T) => void = () => {};
  const promise = new Promise<T>((resolve) => {
    release = resolve;
  });
  return { promise, release };
}

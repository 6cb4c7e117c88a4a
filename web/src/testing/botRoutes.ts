// A stand-in for the bots route call: each route answers from a table (a
// value, handed out as a fresh copy, or a function of the arguments), a
// route that is not in it fails the way the real call does, with the error
// text of an `ok: false` answer. Every answer must fit the route's contract.
import { vi } from "vitest";
import { checkRouteAnswer } from "./contracts";

export type RouteReply = ((args: any) => unknown) | object | string | number | boolean | null | undefined;
export type RouteTable = Record<string, RouteReply>;

export function fakeRoutes(table: RouteTable) {
  return vi.fn(async (route: string, args: any = {}) => {
    if (!(route in table)) throw new Error(`not available: ${route} is not part of this build yet`);
    const answer = table[route];
    const value = await (typeof answer === "function" ? answer(args) : structuredClone(answer));
    checkRouteAnswer(route, value);
    return value;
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

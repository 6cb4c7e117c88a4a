// A desktop bridge for tests of pages that talk to it directly: it records
// every command, answers through the given function, and delivers events to
// what the page listens for.
import { vi } from "vitest";
import { checkCommandAnswer } from "./contracts";

export type FakeBridge = {
  calls: { name: string; args: Record<string, unknown> }[];
  send: (event: string, payload: unknown) => void;
  named: (name: string) => Record<string, unknown>[];
};

export function installFakeBridge(
  label: string,
  answer: (name: string, args: Record<string, unknown>) => unknown = () => null,
): FakeBridge {
  const listeners = new Map<string, Set<(payload: unknown) => void>>();
  const calls: FakeBridge["calls"] = [];
  window.__TAVRO__ = {
    label,
    invoke: vi.fn(async (name: string, args: Record<string, unknown> = {}) => {
      calls.push({ name, args });
      const value = await answer(name, args);
      checkCommandAnswer(name, value);
      return value;
    }),
    emit: vi.fn(),
    listen: vi.fn((event: string, cb: (payload: unknown) => void) => {
      const set = listeners.get(event) ?? new Set();
      set.add(cb);
      listeners.set(event, set);
      return () => set.delete(cb);
    }),
  };
  return {
    calls,
    send: (event, payload) => {
      for (const cb of listeners.get(event) ?? []) cb(payload);
    },
    named: (name) => calls.filter((c) => c.name === name).map((c) => c.args),
  };
}

// A stand-in for the page's api object in which every method exists and
// answers null until a test gives it another answer. Mock the api module with
// `vi.mock(".../api/apiObject", () => import(".../testing/proxyApi"))`.
import { vi } from "vitest";

const methods = new Map<string, ReturnType<typeof vi.fn>>();

/** The mock behind one api method, made on first use. */
export function method(name: string): ReturnType<typeof vi.fn> {
  if (!methods.has(name)) methods.set(name, vi.fn(async () => null));
  return methods.get(name)!;
}

/** Forgets every answer and call, for the next test. */
export const resetMethods = () => methods.clear();

export const api = new Proxy({}, { get: (_target, name: string) => method(name) });

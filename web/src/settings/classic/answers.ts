// How these settings read command answers: JSON objects of unknown shape, and
// calls whose failure counts as no answer rather than an error of its own.
export const isObject = (value: unknown): value is Record<string, any> => value !== null && typeof value === "object";

export const isNumber = (value: unknown): value is number => typeof value === "number" && Number.isFinite(value);

/** The answer of a call, or none when it failed or answered nothing. */
export const quietly = <T>(call: () => Promise<T>): Promise<T | null> =>
  Promise.resolve().then(call).then((answer) => answer ?? null, () => null);

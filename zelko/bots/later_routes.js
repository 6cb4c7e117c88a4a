// Routes the bots interface calls whose features (the model settings,
// content sets and the rest) are not in
// this build: each answers ok false with a plain "not available" error, so
// the page shows its fallback instead of an empty success.
const LATER = [
  "bots_broker",
];

export function notAvailableText(name) {
  return `not available: ${name} is not part of this build yet`;
}

// Answers for every later route that `built` does not serve itself.
export function laterRoutes(built) {
  const own = new Set(built);
  const refuse = (name) => () => {
    throw new Error(notAvailableText(name));
  };
  return Object.fromEntries(LATER.filter((name) => !own.has(name)).map((name) => [name, refuse(name)]));
}

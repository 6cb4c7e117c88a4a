// Every wait of a recording, in one place so tests can shorten them.
export const DICTATION_TIMING = {
  socketOpenMs: 6000,
  keepAliveMs: 5000,
  levelMs: 80,
  tailMs: 250,
  connectWaitMs: 10_000,
  finalizeWaitMs: 2500,
};

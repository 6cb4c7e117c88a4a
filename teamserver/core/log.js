// Diagnostics of the team server, one line each. Callers pass only route
// patterns, statuses and counts: never a body, an address, a code or a token.
export function consoleLog(line) {
  process.stderr.write(`[teamserver] ${new Date().toISOString()} ${line}\n`);
}

export function memoryLog() {
  const lines = [];
  const log = (line) => lines.push(line);
  log.lines = lines;
  return log;
}

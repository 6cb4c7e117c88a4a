// A team's join code is its id followed by a MAC of the id and the team's
// join generation under the server's key. The database keeps only the
// generation; rotating the code raises it, which makes every older code fail.
import { createHmac, timingSafeEqual } from "node:crypto";

const ID_LENGTH = 16;

const mac = (key, teamId, generation) =>
  createHmac("sha256", key).update(`join:${teamId}:${generation}`).digest().subarray(0, 24).toString("base64url");

export const joinCode = (key, teamId, generation) => `${teamId}${mac(key, teamId, generation)}`;

// The team a code claims to be for; whether it is that team's current code is
// for joinCodeMatches to say.
export const claimedTeam = (code) => (code.length === ID_LENGTH + 32 ? code.slice(0, ID_LENGTH) : null);

export function joinCodeMatches(key, code, teamId, generation) {
  const expected = Buffer.from(joinCode(key, teamId, generation));
  const given = Buffer.from(code);
  return given.length === expected.length && timingSafeEqual(given, expected);
}

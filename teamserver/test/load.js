// Many clients at once against one team server for a while: each reads its
// teams and the team's pushes, changes the skill it shares with its person's
// other clients and syncs a new memory, over and over. Clients of one person
// share that person's cloud copy and team, so their writes meet. Afterwards
// every change a client was told was taken must be there. Each client asks
// for the pushes by the version it holds, as our server does. Used by the
// load test and by the benchmark.
import { call } from "./harness.js";

export async function prepareLoad(server, signUp, { clients, people = 10 }) {
  const accounts = [];
  for (let p = 0; p < people; p++) {
    const token = await signUp(server, `load${p}@load.test`);
    const teamId = (await server.call("POST", "/v1/teams", { token, body: { name: `Load ${p}` } })).body.team.id;
    accounts.push({ token, teamId });
  }
  return Array.from({ length: clients }, (_, i) => ({ id: i, ...accounts[i % people] }));
}

export async function runLoad(server, clients, { seconds }) {
  const stopAt = Date.now() + seconds * 1000;
  const tally = { requests: 0, errors: [], taken: [], millis: [] };
  const request = async (method, route, options) => {
    const started = performance.now();
    const answer = await call(server.url, method, route, options);
    tally.millis.push(performance.now() - started);
    tally.requests += 1;
    if (answer.status >= 300) tally.errors.push(`${method} ${route} ${answer.status} ${answer.body.error}`);
    return answer.body;
  };
  await Promise.all(
    clients.map(async (client) => {
      let cursor = 0;
      let version = 0;
      for (let n = 0; Date.now() < stopAt; n++) {
        const { token, teamId } = client;
        await request("GET", "/v1/teams", { token });
        const key = `c${client.id}-${n}`;
        const synced = await request("POST", "/v1/cloud/sync", {
          token,
          body: { deviceId: `device-${client.id}`, since: cursor, changes: [{ key, content: { n }, changedAt: Date.now(), baseVersion: 0 }] },
        });
        if (synced.accepted?.some((entry) => entry.key === key)) tally.taken.push({ token, kind: "memory", key, n });
        cursor = synced.cursor ?? cursor;
        // The clients of one person change one skill together.
        const skill = "skill:together";
        const shared = await request("POST", `/v1/teams/${teamId}/share`, {
          token,
          body: { add: [{ itemType: "skill", itemKey: skill, name: "Together", content: { client: client.id, n } }] },
        });
        if (shared.changed === 1) tally.taken.push({ token, teamId, kind: "skill", key: skill });
        let page = await request("GET", `/v1/teams/${teamId}/pushes?deviceId=device-${client.id}&since=${version}`, { token });
        while (page.next) page = await request("GET", `/v1/teams/${teamId}/pushes?deviceId=device-${client.id}&after=${page.next}`, { token });
        version = page.version ?? version;
      }
    }),
  );
  return tally;
}

// The changes a client was told were taken but that the server no longer holds.
export async function lostChanges(server, tally) {
  const memories = new Map();
  const skills = new Map();
  const lost = [];
  for (const change of tally.taken) {
    if (change.kind === "memory") {
      if (!memories.has(change.token)) {
        const all = await call(server.url, "POST", "/v1/cloud/sync", { token: change.token, body: { deviceId: "checker", since: 0 } });
        memories.set(change.token, new Map(all.body.pulled.map((item) => [item.key, item.content.n])));
      }
      if (memories.get(change.token).get(change.key) !== change.n) lost.push(change.key);
    } else {
      if (!skills.has(change.teamId)) {
        const pushes = await call(server.url, "GET", `/v1/teams/${change.teamId}/pushes`, { token: change.token });
        const items = pushes.body.pushes.flatMap((entry) => entry.items);
        skills.set(change.teamId, new Map(items.map((item) => [item.itemKey, item.version])));
      }
      // Each share that was answered as a change made a new version.
      const shares = tally.taken.filter((t) => t.kind === "skill" && t.teamId === change.teamId).length;
      if (skills.get(change.teamId).get(change.key) !== shares) lost.push(change.key);
    }
  }
  return lost;
}

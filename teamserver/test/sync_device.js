// A computer's side of syncing, as small as a test needs: its memories live
// in memory.json in its own data folder, each with the version it was last
// synced at and whether it changed since.
import { readFileSync, writeFileSync, existsSync } from "node:fs";
import path from "node:path";

export function device(folder, deviceId, server, token) {
  const file = path.join(folder, "memory.json");
  const load = () => (existsSync(file) ? JSON.parse(readFileSync(file, "utf8")) : { cursor: 0, items: {} });
  const save = (state) => writeFileSync(file, JSON.stringify(state, null, 2));
  return {
    read: (key) => load().items[key]?.content,
    write(key, content, changedAt) {
      const state = load();
      state.items[key] = { ...state.items[key], content, changedAt, dirty: true };
      save(state);
    },
    async sync() {
      const state = load();
      const changes = Object.entries(state.items)
        .filter(([, item]) => item.dirty)
        .map(([key, item]) => ({ key, content: item.content, changedAt: item.changedAt, baseVersion: item.version ?? 0 }));
      const answer = await server.call("POST", "/v1/cloud/sync", { token, body: { deviceId, since: state.cursor, changes } });
      if (answer.status !== 200) throw new Error(JSON.stringify(answer.body));
      for (const { key, version } of answer.body.accepted) state.items[key] = { ...state.items[key], version, dirty: false };
      for (const conflict of answer.body.conflicts)
        if (conflict.kept === "cloud") state.items[conflict.key] = { ...conflict.cloud, dirty: false };
      for (const item of answer.body.pulled) state.items[item.key] = { ...item, dirty: false };
      state.cursor = answer.body.cursor;
      save(state);
      return answer.body;
    },
  };
}

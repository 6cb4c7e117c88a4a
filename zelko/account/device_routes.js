// The user's computers and this one's choice: one memory shared by all
// ("unified", which pulls the others' memories at once) or its own
// ("separate", which neither sends nor receives memories). The choice is
// also kept here, so the background sync knows it without asking.
import { deviceId, registerDevice } from "./device.js";
import { recordChoice, scopeOf, syncNow } from "./cloud_sync.js";
import { readSession } from "./session.js";
import { sessionRequest } from "./team_client.js";

export const routes = {
  async multidevice_status(_params, context) {
    const id = await registerDevice(context);
    const answer = await sessionRequest(context, "GET", "/v1/devices/status", { query: { deviceId: id } });
    recordChoice(context.db, scopeOf(await readSession(context)), answer.choice);
    return { ok: true, ...answer };
  },

  async multidevice_choose(params, context) {
    const choice = params?.choice;
    if (choice !== "unified" && choice !== "separate") return { ok: false, error: 'choice must be "unified" or "separate"' };
    const id = await registerDevice(context);
    await sessionRequest(context, "PUT", `/v1/devices/${encodeURIComponent(id)}/choice`, { body: { choice } });
    recordChoice(context.db, scopeOf(await readSession(context)), choice);
    if (choice === "separate") return { ok: true, choice, pulled: { inserted: 0, updated: 0 } };
    const result = await syncNow(context);
    return { ok: true, choice, pulled: { inserted: result.inserted, updated: result.updated } };
  },

  async multidevice_reset(_params, context) {
    await sessionRequest(context, "DELETE", `/v1/devices/${encodeURIComponent(deviceId(context))}/choice`);
    recordChoice(context.db, scopeOf(await readSession(context)), null);
    return { ok: true };
  },
};

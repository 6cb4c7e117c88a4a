import assert from "node:assert/strict";
import { test } from "node:test";
import { aiAppsState } from "../../agents/ai_apps.js";
import { OPENCLAW_UNAVAILABLE_TEXT, routes } from "../../agents/openclaw.js";
import { agentsContext } from "./agents_fixture.js";

test("OpenClaw says plainly that it cannot connect, and no road reports it connected", async (t) => {
  const { home } = agentsContext(t);
  assert.deepEqual(routes.openclaw_windows_connect_start({}), { ok: false, error: OPENCLAW_UNAVAILABLE_TEXT });
  assert.deepEqual(routes.openclaw_windows_connect_finish({ code: "abcd", state: "x" }), { ok: false, error: OPENCLAW_UNAVAILABLE_TEXT });
  assert.equal((await routes.openclaw_set({ connected: true })).connected, false);
  assert.equal((await routes.openclaw_state()).connected, false);
  const openclaw = (await aiAppsState(home)).apps.find((app) => app.id === "openclaw");
  assert.deepEqual([openclaw.status, openclaw.connected, openclaw.canConnect, openclaw.detail], ["unavailable", false, false, OPENCLAW_UNAVAILABLE_TEXT]);
});

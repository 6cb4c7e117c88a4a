// 50 clients at once for a while (TEAMSERVER_LOAD_SECONDS, 30 by default):
// no request fails and no change is lost. Its speed is measured in bench/.
import { test } from "node:test";
import assert from "node:assert/strict";
import { eachEngine } from "./harness.js";
import { prepareLoad, runLoad, lostChanges } from "./load.js";

const SECONDS = Number(process.env.TEAMSERVER_LOAD_SECONDS || 30);

eachEngine((env) => {
  test(`50 clients for ${SECONDS} s: no error and no lost change`, async () => {
    const server = await env.start();
    const clients = await prepareLoad(server, env.signUp, { clients: 50 });
    const tally = await runLoad(server, clients, { seconds: SECONDS });
    assert.deepEqual(tally.errors.slice(0, 5), []);
    assert.ok(tally.taken.length >= 100, "the clients got work done");
    assert.deepEqual(await lostChanges(server, tally), []);
    assert.ok(!server.log.lines.some((line) => line.includes(" 500 ")), "no request failed inside the server");
  });
});

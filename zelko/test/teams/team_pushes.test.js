// Teammates' shares asked by version against a real team server: the second
// look asks only for what changed after the version held, walks every page,
// and the list it answers is the team server's whole view.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { routes as handlers } from "../../teams/index.js";
import { accountContext, signInByCode, teamServer } from "../account/team_server.js";
import { checkedRoutes } from "../helpers.js";

const routes = checkedRoutes(handlers);
const route = (name, params, context) => routes[name](params, context);

function write(file, text) {
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, text);
}

// Every GET of the pushes with its query, and how many items its answer held.
function watchPushes(context) {
  const asked = [];
  context.fetch = async (url, options) => {
    const answer = await fetch(url, options);
    if (options.method === "GET" && new URL(url).pathname.endsWith("/pushes")) {
      const body = await answer.clone().json();
      asked.push({ query: Object.fromEntries(new URL(url).searchParams), items: body.pushes.flatMap((entry) => entry.items).length });
    }
    return answer;
  };
  return asked;
}

test("the pushes are asked for by version, page after page, and what comes back is the whole view", async (t) => {
  const { server, mail } = await teamServer(t);
  const ada = accountContext(t, server);
  const mia = accountContext(t, server);
  await signInByCode(ada, mail, "ada@acme.test");
  await signInByCode(mia, mail, "mia@acme.test");
  const teamId = (await route("team_create", { name: "Acme" }, ada)).team.id;
  await route("invite_accept", { code: (await route("team_join_info", { teamId }, ada)).acceptUrl }, mia);
  const skills = Array.from({ length: 5 }, (_, i) => `s${i}`);
  for (const name of skills) write(path.join(mia.home, ".claude", "skills", name, "SKILL.md"), `---\ndescription: Skill ${name}\n---\n`);
  const share = (selected) => route("team_brain_share", { selection: { skills: selected }, name: null, note: null, teamId, entityChanges: null }, mia);
  assert.equal((await share(skills)).ok, true);

  const asked = watchPushes(ada);
  const listed = async () => (await route("config_pushes_list", { teamId }, ada)).pushes.flatMap((entry) => entry.items.map((item) => item.itemKey));
  assert.deepEqual(await listed(), skills.map((name) => `skill:${name}`));
  assert.deepEqual([asked[0].query.since, asked.at(-1).items], ["0", 5]);

  asked.length = 0;
  write(path.join(mia.home, ".claude", "skills", "s2", "SKILL.md"), "---\ndescription: Changed\n---\n");
  assert.equal((await share(skills.filter((name) => name !== "s4"))).ok, true);
  assert.deepEqual(await listed(), ["skill:s0", "skill:s1", "skill:s2", "skill:s3"], "the removal is folded in");
  assert.ok(Number(asked[0].query.since) > 0, "the second look names the version held");
  assert.deepEqual(asked.map((entry) => entry.items), [1], "only the changed item came");

  // A team server that answers in pages of two is walked to the end.
  const realFetch = ada.fetch;
  ada.fetch = (url, options) => {
    const paged = new URL(url);
    if (paged.pathname.endsWith("/pushes")) paged.searchParams.set("limit", "2");
    return realFetch(paged.toString(), options);
  };
  const bob = accountContext(t, server);
  bob.fetch = ada.fetch;
  await signInByCode(bob, mail, "bob@acme.test");
  await route("invite_accept", { code: (await route("team_join_info", { teamId }, ada)).acceptUrl }, bob);
  asked.length = 0;
  const seenByBob = (await route("config_pushes_list", { teamId }, bob)).pushes.flatMap((entry) => entry.items.map((item) => item.itemKey));
  assert.deepEqual(seenByBob, ["skill:s0", "skill:s1", "skill:s2", "skill:s3"]);
  assert.deepEqual(asked.map((entry) => entry.items), [2, 2], "two pages of two, the second asked with the first one's next");
  assert.equal(typeof asked[1].query.after, "string");
});

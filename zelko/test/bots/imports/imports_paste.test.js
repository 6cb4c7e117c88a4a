import assert from "node:assert/strict";
import { test } from "node:test";
import { stripSecrets } from "../../../bots/imports/strip.js";
import { readSchedule } from "../../../bots/imports/when.js";
import { importsFixture } from "./imports_fixture.js";

const fenced = (value) => `Here is my setup:\n\n\`\`\`json\n${JSON.stringify(value, null, 2)}\n\`\`\`\nLet me know!`;

const PLAN = {
  tavro_import: 1,
  name: "Travel planner",
  instructions: "Plan trips in detail. My key is sk-proj-abcdefghijklmnopqrst.",
  skills: [{ name: "Flights", what: "Finds cheap flights" }, { name: "Hotels", what: "Books hotels near the centre" }],
  memory: ["Vegetarian", "Prefers trains", "password: tr41nfan"],
  routines: [
    { name: "Price watch", when: "0 8 * * *", what: "Check the flight prices." },
    { name: "Someday", when: "when it feels right", what: "Dream." },
    { name: "Weekly ideas", when: "0 18 * * 5", what: "Suggest a weekend trip." },
  ],
};

test("secrets in text are cut out and counted by kind; look-alikes stay", () => {
  for (const [text, kept, kinds] of [
    ["use sk-abcdefghijklmnopqrstu now", "use [removed secret] now", { "API key": 1 }],
    ["OPENAI_API_KEY=sk-live-aaaaaaaaaaaaaaaaaaa", "OPENAI_API_KEY=[removed secret]", { "API key": 1 }],
    ['password: "hunter22"', 'password: "[removed secret]"', { password: 1 }],
    ["GITHUB_TOKEN=ghp_aaaaaaaaaaaaaaaaaaaaaaaa and AKIAABCDEFGHIJKLMNOP", "GITHUB_TOKEN=[removed secret] and [removed secret]", { token: 1, "AWS key": 1 }],
    ["-----BEGIN RSA PRIVATE KEY-----\nMIIE\n-----END RSA PRIVATE KEY-----", "[removed secret]", { "private key": 1 }],
    ["Authorization: Bearer abcdefghijklmnop1234", "Authorization: [removed secret]", { token: 1 }],
    ["api_key: ${OPENAI_KEY}", "api_key: ${OPENAI_KEY}", {}],
    ["token: <your token>", "token: <your token>", {}],
    ["monkey: bananarama, tokens: 2000", "monkey: bananarama, tokens: 2000", {}],
    ["commit 0123456789abcdef0123456789abcdef01234567", "commit 0123456789abcdef0123456789abcdef01234567", {}],
    ["token: [removed secret]", "token: [removed secret]", {}],
  ]) {
    const stripped = stripSecrets(text);
    assert.equal(stripped.text, kept, text);
    assert.deepEqual(stripped.kinds, kinds, text);
  }
});

test("cron lines and plain words become routine schedules; anything else is not understood", () => {
  for (const [when, rrule, said] of [
    ["30 9 * * 1-5", "FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR;BYHOUR=9;BYMINUTE=30;BYSECOND=0", "Every weekday at 09:30"],
    ["0 8 * * *", "FREQ=DAILY;BYHOUR=8;BYMINUTE=0;BYSECOND=0", "Every day at 08:00"],
    ["0 9 * * 0,6", "FREQ=WEEKLY;BYDAY=SU,SA;BYHOUR=9;BYMINUTE=0;BYSECOND=0", "Every Sunday, Saturday at 09:00"],
    ["0 9 * * 7", "FREQ=WEEKLY;BYDAY=SU;BYHOUR=9;BYMINUTE=0;BYSECOND=0", "Every Sunday at 09:00"],
    ["15 * * * *", "FREQ=HOURLY;BYMINUTE=15;BYSECOND=0", "Every hour at :15"],
    ["*/30 * * * *", "FREQ=HOURLY;BYMINUTE=0,30;BYSECOND=0", "Every 30 minutes"],
    ["*/7 * * * *", "FREQ=MINUTELY;INTERVAL=7;BYSECOND=0", "Every 7 minutes"],
    ["0 9 1 * *", "FREQ=MONTHLY;BYMONTHDAY=1;BYHOUR=9;BYMINUTE=0;BYSECOND=0", "Every month on day 1 at 09:00"],
    ["every monday at 9", "FREQ=WEEKLY;BYDAY=MO;BYHOUR=9", "Every week on Monday at 9"],
  ])
    assert.deepEqual(readSchedule(when), { rrule, when: said }, when);
  for (const when of ["0 9 * 1 *", "61 9 * * *", "0 25 * * *", "0 9 * * 5-1", "*/0 * * * *", "0 9 1 * 1", "sometimes", "", null, { expr: "0 9 * * *" }])
    assert.equal(readSchedule(when), null, JSON.stringify(when));
});

test("a reply is read as a plan: its JSON block when it has one, else plain instructions", async (t) => {
  const fx = importsFixture(t);
  const structured = await fx.call("bots_importfrom_preview", { text: fenced(PLAN) });
  assert.deepEqual([structured.ok, structured.structured], [true, true]);
  assert.deepEqual(structured.plan.skills, PLAN.skills);
  assert.deepEqual(structured.plan.memory, ["Vegetarian", "Prefers trains", "password: [removed secret]"]);
  assert.deepEqual(structured.plan.routines.map((r) => [r.name, r.understood, r.said_as]), [
    ["Price watch", true, "Every day at 08:00"],
    ["Weekly ideas", true, "Every Friday at 18:00"],
  ]);
  assert.doesNotMatch(structured.plan.instructions, /sk-proj/);
  assert.deepEqual(structured.warnings, [
    "Removed 2 secrets (API key, password). Add a fresh key by hand where it is needed.",
    'Could not read when "Someday" runs, so it is left out.',
  ]);

  const plain = await fx.call("bots_importfrom_preview", { text: "You are a friendly tutor for my kids. Explain maths slowly." });
  assert.deepEqual([plain.ok, plain.structured, plain.plan.skills, plain.warnings], [true, false, [], []]);
  assert.equal(plain.plan.instructions, "You are a friendly tutor for my kids. Explain maths slowly.");

  const broken = await fx.call("bots_import_full_preview", { text: '```json\n{ "instructions": "half a reply\n```' });
  assert.deepEqual([broken.ok, broken.structured], [true, false]);
  assert.match(broken.warnings[0], /could not be read/);

  for (const route of ["bots_importfrom_preview", "bots_import_full_preview"])
    for (const [text, ok] of [["  123456789  ", false], ["1234567890", true], [undefined, false]])
      assert.equal((await fx.call(route, { text })).ok, ok, `${route} ${JSON.stringify(text)}`);
  assert.deepEqual(await fx.call("bots_import_full_preview", { text: "too short" }), {
    ok: false, error: "That reply is too short to read.", structured: false, warnings: [], plan: null,
  });
  assert.equal((await fx.call("bots_importfrom_preview", { text: "x".repeat(500 * 1024) })).error, "That reply is too long to read.");
});

test("the request texts ask for the block the reply is read by", async (t) => {
  const fx = importsFixture(t);
  for (const kind of ["claude_code", "codex", "claude_app", "chatgpt", "anything"]) {
    const { text } = await fx.call("bots_importfrom_request", { kind });
    assert.match(text, /"tavro_import": 1/);
    assert.match(text, /Do not change anything/);
  }
  assert.match((await fx.call("bots_import_full_request")).text, /"routines"/);
  assert.match((await fx.call("bots_importfrom_agents_request")).text, /"tavro_import": 2/);
});

test("applying a plan makes one bot of the ticked parts, routines off; the same name again is skipped", async (t) => {
  const fx = importsFixture(t);
  const text = fenced(PLAN);
  const pick = { skills: [1], memory: [0, 2, 9], routines: [1] };
  const result = await fx.call("bots_importfrom_apply", { name: "  Trips  ", text, kind: "chatgpt", pick });
  assert.deepEqual(result.created.map((b) => b.name), ["Trips"]);
  assert.deepEqual([result.skipped, result.rules], [[], 2]);
  assert.deepEqual(result.routines.map((r) => [r.name, r.when, r.enabled]), [["Weekly ideas", "Every Friday at 18:00", false]]);
  const id = result.created[0].id;
  const instructions = fx.botFile(id, "instructions.md");
  assert.match(instructions, /- Hotels: Books hotels near the centre/);
  assert.doesNotMatch(instructions, /Flights|sk-proj/);
  assert.equal(fx.botFile(id, "memory.md"), "- Vegetarian\n- password: [removed secret]\n");
  assert.equal((await fx.call("bots_get", { id })).bot.role, "Brought over from ChatGPT");

  const twice = await fx.call("bots_importfrom_apply", { name: "trips", text, kind: "chatgpt", pick });
  assert.deepEqual([twice.created, twice.skipped.map((s) => s.reason)], [[], ["already_in_tavro"]]);
  const whole = await fx.call("bots_import_full_apply", { name: "Scout full", role: "Finds leads", text });
  assert.deepEqual([whole.rules, whole.routines.length], [3, 2], "without a pick everything comes");

  await assert.rejects(fx.call("bots_importfrom_apply", { name: "", text, kind: "chatgpt", pick }), /name required/);
  await assert.rejects(fx.call("bots_importfrom_apply", { name: "Short", text: "tiny", kind: "chatgpt" }), /too short/);
});

test("a Grok Bot reply lists its agents, the names it left out, and brings in the ticked ones", async (t) => {
  const fx = importsFixture(t);
  await fx.call("bots_create", { name: "Scout" });
  const text = fenced({
    tavro_import: 2,
    names: ["Scout", "Writer", "Writer", "Analyst", "Closer"],
    agents: [
      { name: "Scout", role: "Finds leads", instructions: "Find leads." },
      {
        name: "Writer",
        role: "Drafts posts",
        instructions: "Draft posts in my voice. Use ghp_abcdefghijklmnopqrstuvwxyz for the repo.",
        memory: ["Posts go out on Tuesdays"],
        routines: [{ name: "Draft", when: "0 10 * * 2", what: "Draft this week's post." }],
      },
      { name: "Writer", role: "Second writer", instructions: "" },
      { role: "no name" },
    ],
  });
  const preview = await fx.call("bots_importfrom_agents_preview", { text });
  assert.equal(preview.ok, true);
  assert.deepEqual(
    preview.agents.map((a) => [a.id, a.name, a.exists, a.secrets, a.memory, a.routines, a.fresh]),
    [
      ["agent:scout", "Scout", true, 0, 0, 0, false],
      ["agent:writer", "Writer", false, 1, 1, 1, false],
      ["agent:writer-2", "Writer", false, 0, 0, 0, true],
    ],
  );
  assert.deepEqual(preview.missing, ["Analyst", "Closer"]);
  assert.match(preview.warnings[0], /Removed 1 secret \(GitHub token\)/);

  const result = await fx.call("bots_importfrom_agents_apply", { text, ids: ["agent:scout", "agent:writer", "agent:writer-2"] });
  assert.deepEqual(result.created.map((b) => b.name), ["Writer"]);
  assert.deepEqual(result.skipped.map((s) => [s.name, s.reason]), [["Scout", "already_in_tavro"], ["Writer", "already_in_tavro"]]);
  assert.deepEqual(result.routines.map((r) => [r.name, r.enabled]), [["Draft", false]]);

  for (const [reply, error] of [
    ["no json here at all", /No agents were found/],
    [fenced({ tavro_import: 2, agents: [] }), /No agents were found/],
    ["  short  ", /Paste the reply from Grok Bot first/],
  ]) {
    const none = await fx.call("bots_importfrom_agents_preview", { text: reply });
    assert.deepEqual([none.ok, none.agents], [false, []], reply);
    assert.match(none.error, error);
    await assert.rejects(fx.call("bots_importfrom_agents_apply", { text: reply, ids: [] }), error);
  }
});

test("one pasted bot is made once, its secrets stripped", async (t) => {
  const fx = importsFixture(t);
  const instructions = "Answer support mail. The admin password=Sup3rSecret! is for you only.";
  const first = await fx.call("bots_import_paste", { name: "Support", instructions });
  assert.deepEqual(first.created.map((b) => b.name), ["Support"]);
  assert.doesNotMatch(fx.botFile(first.created[0].id, "instructions.md"), /Sup3rSecret/);
  const second = await fx.call("bots_import_paste", { name: "Support", instructions });
  assert.deepEqual([second.created, second.skipped.map((s) => s.reason)], [[], ["already_in_tavro"]]);
  await assert.rejects(fx.call("bots_import_paste", { name: "Empty", instructions: "  " }), /instructions required/);
});

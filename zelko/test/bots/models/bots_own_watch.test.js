// Own models kept to their work hours and their monthly limit: the endpoint
// holds a worker from 9am to 6pm on weekdays and lets it go after; the
// month's spend from RunPod's billing stops it at the limit, which wakes
// and chats cannot pass until the limit is raised or the month turns.
import assert from "node:assert/strict";
import { test } from "node:test";
import { getSetting, setSetting } from "../../../core/settings.js";
import { botChatModel } from "../../../bots/models/model.js";
import { inWorkHours } from "../../../bots/models/own_watch.js";
import { STANDARD_ID } from "../../../bots/store.js";
import { systemClock } from "../../../bots/routines/routines.js";
import { aiFixture } from "../ai_fixture.js";
import { fakeRunpod } from "../fake_runpod.js";

const RUNPOD_KEY = "rpa_GOODKEY0123456789ABCDEF";
const DRAFT = { name: "Writer", hf: "Qwen/Qwen3-8B", quant: "q8", pool: "NVIDIA L4", sleep_min: 15, cap_usd: 0, keep_awake: false };
const ZONE = "Europe/Berlin";
// Monday 14 December 2026, 10:00 in Berlin.
const MONDAY_10 = Date.parse("2026-12-14T09:00:00Z");
const HOUR = 3_600_000;

async function watched(t, draft) {
  const runpod = await fakeRunpod(t, { key: RUNPOD_KEY });
  const fixture = aiFixture(t);
  Object.assign(fixture.context.env, { TAVRO_RUNPOD_API: runpod.api, TAVRO_RUNPOD_REST: runpod.rest });
  setSetting(fixture.db, "bots.time_zone", ZONE);
  let at = MONDAY_10 - 2 * HOUR;
  fixture.context.clock = { ...systemClock, now: () => at };
  await fixture.call("bots_own_connect", { key: RUNPOD_KEY });
  const made = await fixture.call("bots_own_create", { ...DRAFT, ...draft });
  assert.equal(made.ok, true);
  const view = async (fresh = true) => {
    const answer = await fixture.call("bots_own_view", { fresh });
    return { ...answer, record: answer.configs.find((c) => c.id === made.id) };
  };
  const endpointSaves = () => runpod.mutations.filter((m) => m.name === "saveEndpoint").map((m) => m.variables.input);
  return { ...fixture, runpod, id: made.id, view, endpointSaves, setTime: (when) => (at = when) };
}

test("work hours are 9am to 6pm on weekdays in the user's time zone", () => {
  for (const [when, expected] of [
    ["2026-12-14T08:00:00Z", true], // Monday 09:00 in Berlin
    ["2026-12-14T07:59:00Z", false], // 08:59
    ["2026-12-18T16:59:00Z", true], // Friday 17:59
    ["2026-12-18T17:00:00Z", false], // Friday 18:00
    ["2026-12-19T10:00:00Z", false], // Saturday
  ]) assert.equal(inWorkHours(Date.parse(when), ZONE), expected, when);
  assert.equal(inWorkHours(Date.parse("2026-12-14T08:30:00Z"), "America/New_York"), false, "03:30 in New York");
});

test("kept awake in work hours: a worker is held from 9am and let go at 6pm; put to sleep by hand it stays asleep that day", async (t) => {
  const { view, endpointSaves, setTime, call, id } = await watched(t, { keep_awake: true });
  assert.equal((await view()).record.status, "asleep", "before 9am it sleeps");
  assert.equal(endpointSaves().length, 1, "only the setup saved the endpoint");

  setTime(MONDAY_10);
  assert.equal((await view()).record.status, "awake");
  assert.deepEqual(endpointSaves().slice(1).map((i) => [i.workersMin, i.workersMax, i.idleTimeout]), [[1, 1, 900]]);
  await view();
  assert.equal(endpointSaves().length, 2, "a second look changes nothing");

  setTime(MONDAY_10 + 9 * HOUR);
  assert.equal((await view()).record.status, "asleep", "after 6pm it sleeps after its idle time");
  assert.deepEqual(endpointSaves().at(-1).workersMin, 0);

  setTime(MONDAY_10 + 24 * HOUR);
  assert.equal((await view()).record.status, "awake", "Tuesday morning");
  await call("bots_own_sleep", { id });
  setTime(MONDAY_10 + 26 * HOUR);
  assert.equal((await view()).record.status, "asleep", "slept by hand, not woken again that day");
  setTime(MONDAY_10 + 48 * HOUR);
  assert.equal((await view()).record.status, "awake", "Wednesday it is held again");
});

test("woken by hand outside work hours, a model is let go after its sleep time", async (t) => {
  const { view, endpointSaves, setTime, call, id, runpod, db } = await watched(t, {});
  await call("bots_own_wake", { id });
  setTime(MONDAY_10 - 2 * HOUR + 10 * 60_000);
  assert.equal((await view()).record.status, "awake");
  setTime(MONDAY_10 - 2 * HOUR + 16 * 60_000);
  assert.equal((await view()).record.status, "asleep");
  assert.deepEqual(endpointSaves().map((i) => i.workersMin), [0, 1, 0]);
  // As an older start left a model woken by hand: awake, with no time of waking.
  const [record] = getSetting(db, "bots.own.configs");
  setSetting(db, "bots.own.configs", [{ ...record, status: "awake", kept_awake: undefined, woken_at: undefined }]);
  assert.equal((await view()).record.status, "asleep");
  assert.deepEqual(endpointSaves().map((i) => i.workersMin), [0, 1, 0, 0]);
  runpod.balance = 0;
  assert.deepEqual((await view()).notices.map((n) => [n.code, n.title]), [["credit", "Your RunPod credit ran out."]]);
});

test("the monthly limit: 80% warns, reaching it stops the endpoint and refuses wakes and chats, raising it lets the model wake", async (t) => {
  const { view, endpointSaves, runpod, call, id, context, setTime } = await watched(t, { cap_usd: 20 });
  const endpoint = (await view()).record.endpoint_id;
  runpod.billing = [
    { endpointId: endpoint, amount: 16.5, time: "2026-12-01T00:00:00Z", timeBilledMs: 138_000_000 },
    { endpointId: endpoint, amount: 40, time: "2026-11-01T00:00:00Z", timeBilledMs: 334_000_000 },
    { endpointId: "ep_someone_else", amount: 3, time: "2026-12-01T00:00:00Z", timeBilledMs: 25_000_000 },
  ];
  let seen = await view();
  assert.deepEqual([seen.month, seen.record.month, seen.record.near_cap, seen.record.status],
    [{ total: 16.5, caps: 20 }, { total: 16.5, awake: 16.5 }, true, "asleep"]);
  assert.deepEqual(runpod.billingAsked.at(-1), { bucketSize: "month", grouping: "endpointId", startTime: "2026-12-01T00:00:00Z" });

  runpod.billing[0].amount = 20.25;
  seen = await view();
  assert.equal(seen.record.status, "limit");
  assert.deepEqual([endpointSaves().at(-1).workersMin, endpointSaves().at(-1).workersMax], [0, 0], "no worker may start");
  assert.deepEqual(seen.notices, [{ code: "limit", id, title: "Writer reached its monthly limit.", text: "It sleeps until next month. Raise its limit in its settings to use it now." }]);
  assert.equal((await call("bots_own_wake", { id })).error.code, "limit");
  await call("bots_ensure_standard");
  await call("bots_ai_choose", { bot_id: STANDARD_ID, ai: "open_model", preset: id, model: "Qwen/Qwen3-8B", as_bot_default: true });
  await assert.rejects(botChatModel(context, { bot_id: STANDARD_ID }), /Writer reached its monthly limit, so it sleeps until next month/);

  runpod.billingStatus = 503;
  seen = await view();
  assert.deepEqual([seen.month, seen.record.status], [null, "limit"], "billing down: the limit stands");
  assert.deepEqual(seen.notices.map((n) => [n.code, n.text]).at(-1), ["billing", "RunPod's billing answered with an error: billing is down. Limits keep their last state until it answers."]);
  runpod.billingStatus = null;

  assert.equal((await call("bots_own_update", { id, cap_usd: 30 })).ok, true);
  seen = await view();
  assert.deepEqual([seen.record.status, seen.record.near_cap, seen.month.caps, seen.notices], ["asleep", false, 30, []]);
  assert.deepEqual(endpointSaves().at(-1).workersMax, 1);
  assert.equal((await call("bots_own_wake", { id })).ok, true);
  assert.equal((await botChatModel(context, { bot_id: STANDARD_ID })).baseUrl.includes(endpoint), true);

  assert.equal((await call("bots_own_update", { id, cap_usd: 20 })).ok, true);
  assert.equal((await view()).record.status, "limit", "lowered again");
  setTime(Date.parse("2027-01-01T09:00:00Z"));
  seen = await view();
  assert.deepEqual([seen.record.status, seen.record.month, seen.month.total], ["asleep", { total: 0, awake: 0 }, 0], "December's bucket is not January's");
  assert.equal(runpod.billingAsked.at(-1).startTime, "2027-01-01T00:00:00Z");
});

test("a model renamed or removed while the watch waits on RunPod stays as the route left it", async (t) => {
  const { view, setTime, call, id, runpod } = await watched(t, { keep_awake: true });
  setTime(MONDAY_10);
  let release = () => {};
  let asked = () => {};
  const waiting = new Promise((resolve) => (asked = resolve));
  runpod.hold = () => new Promise((resolve) => { asked(); release = resolve; });
  const looking = view();
  await waiting;
  runpod.hold = null;
  await call("bots_own_update", { id, name: "Renamed" });
  release();
  const seen = await looking;
  assert.deepEqual([seen.record.name, seen.record.status], ["Renamed", "awake"]);

  runpod.hold = () => new Promise((resolve) => { asked(); release = resolve; });
  setTime(MONDAY_10 + 9 * HOUR);
  const second = new Promise((resolve) => (asked = resolve));
  const again = view();
  await second;
  runpod.hold = null;
  await call("bots_own_remove", { id });
  release();
  assert.deepEqual((await again).configs, [], "not brought back");
});

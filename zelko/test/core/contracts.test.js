import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { answerMismatch, argumentsRefusal, CONTRACTS_DIR, compileAll, loadCommandContracts, loadContracts } from "../../core/contracts.js";
import { routeTable } from "../../core/routes.js";
import { SUBSYSTEMS } from "../../subsystems.js";
import { checkedRoutes, routeContracts, tempFolder } from "../helpers.js";

function contractFolder(t, files) {
  const folder = tempFolder();
  t.after(() => fs.rmSync(folder, { recursive: true, force: true }));
  fs.mkdirSync(path.join(folder, "routes"));
  fs.writeFileSync(
    path.join(folder, "shared.json"),
    JSON.stringify({ $id: "shared.json", $defs: { id: { type: "string", minLength: 1 } } }),
  );
  for (const [name, contracts] of Object.entries(files)) {
    fs.writeFileSync(path.join(folder, "routes", name), JSON.stringify(contracts));
  }
  return folder;
}

const THREAD_DELETE = {
  args: {
    type: "object",
    properties: {
      id: { $ref: "shared.json#/$defs/id" },
      runs: { type: "array", items: { type: "string" } },
      patch: { type: "object", properties: { name: { type: "string" } }, additionalProperties: false },
      status: { enum: ["active", "archived"] },
    },
    required: ["id", "runs"],
    additionalProperties: false,
  },
  answer: {
    type: "object",
    properties: { deleted: { type: "boolean" }, items: { type: "array", items: { type: "object", properties: { id: { type: "string" } }, required: ["id"] } } },
    required: ["deleted"],
  },
};

test("every route of the table has a contract and every contract names a route", () => {
  const routes = new Set(routeTable(SUBSYSTEMS).keys());
  const contracts = routeContracts();
  const without = [...routes].filter((route) => !contracts.has(route)).sort();
  const strays = [...contracts.keys()].filter((route) => !routes.has(route)).sort();
  assert.deepEqual(without, [], `${without.length} routes have no contract`);
  assert.deepEqual(strays, [], "contracts of routes the server does not have");
});

test("every command of the program has a contract and every command contract names a command", () => {
  const commands = new Set(JSON.parse(fs.readFileSync(path.join(CONTRACTS_DIR, "../data/commands.json"), "utf8")).map((c) => c.name));
  const contracts = loadCommandContracts();
  const without = [...commands].filter((name) => !contracts.has(name)).sort();
  const strays = [...contracts.keys()].filter((name) => !commands.has(name)).sort();
  assert.deepEqual(without, [], `${without.length} commands have no contract`);
  assert.deepEqual(strays, [], "contracts of commands the program does not have");
});

test("every contract writes its answer: an empty schema would hold any answer", () => {
  const unwritten = [];
  for (const kind of ["routes", "commands"]) {
    for (const file of fs.readdirSync(path.join(CONTRACTS_DIR, kind))) {
      const contracts = JSON.parse(fs.readFileSync(path.join(CONTRACTS_DIR, kind, file), "utf8"));
      for (const [name, { answer }] of Object.entries(contracts)) {
        if (answer === true || (typeof answer === "object" && Object.keys(answer).length === 0)) unwritten.push(`${kind}/${file}: ${name}`);
      }
    }
  }
  assert.deepEqual(unwritten, []);
});

test("every contract compiles under strict mode", () => {
  compileAll(routeContracts());
  compileAll(loadCommandContracts());
});

test("a body that does not fit answers one bad_request sentence naming the member", (t) => {
  const contract = loadContracts(contractFolder(t, { "bots.json": { thread_delete: THREAD_DELETE } })).get("thread_delete");
  const cases = [
    [{ id: "t1" }, "bad_request: runs is required"],
    [{ id: 7, runs: [] }, "bad_request: id must be string"],
    [{ id: "", runs: [] }, "bad_request: id must NOT have fewer than 1 characters"],
    [{ id: "t1", runs: [], colour: "red" }, "bad_request: colour is not a known argument"],
    [{ id: "t1", runs: [3] }, "bad_request: runs.0 must be string"],
    [{ id: "t1", runs: [], patch: { nmae: "x" } }, "bad_request: patch.nmae is not a known argument"],
    [{ id: "t1", runs: [], status: "gone" }, 'bad_request: status must be one of "active", "archived"'],
    [null, "bad_request: the body must be object"],
    [["t1"], "bad_request: the body must be object"],
    [{ id: "t1", runs: ["r1"], patch: { name: "n" }, status: "active" }, null],
  ];
  for (const [body, refusal] of cases) assert.equal(argumentsRefusal(contract, body), refusal, JSON.stringify(body));
});

test("an answer that does not fit is named by the path of the wrong member", (t) => {
  const contract = loadContracts(contractFolder(t, { "bots.json": { thread_delete: THREAD_DELETE } })).get("thread_delete");
  assert.equal(answerMismatch(contract, { deleted: true, items: [{ id: "a" }] }), null);
  assert.equal(answerMismatch(contract, { removed: true }), "deleted is required");
  assert.equal(answerMismatch(contract, { deleted: true, items: [{ id: "a" }, { id: 2 }] }), "items.1.id must be string");
  assert.equal(answerMismatch(contract, null), "the answer must be object");
});

test("a misspelt keyword, a contract named twice or half a contract stops the load", (t) => {
  const misspelt = { args: { type: "object", propertys: {} }, answer: { type: "object" } };
  const folder = contractFolder(t, { "a.json": { x: misspelt } });
  assert.throws(() => compileAll(loadContracts(folder)), /the contract x\.args in routes\/a\.json is not a valid schema: strict mode: unknown keyword: "propertys"/);
  const undescribed = { args: { type: "object", required: ["id"], additionalProperties: false }, answer: true };
  assert.throws(() => compileAll(loadContracts(contractFolder(t, { "a.json": { x: undescribed } }))), /strict mode: required property "id" is not defined/);
  // Only the schema language's own schema says a description is text.
  const described = { args: { type: "object", description: 5 }, answer: true };
  assert.throws(() => compileAll(loadContracts(contractFolder(t, { "a.json": { x: described } }))), /x\.args .* data\/description must be string/);
  const twice = contractFolder(t, { "a.json": { x: THREAD_DELETE }, "b.json": { x: THREAD_DELETE } });
  assert.throws(() => loadContracts(twice), /route x has a contract twice \(again in routes\/b\.json\)/);
  assert.throws(() => loadContracts(contractFolder(t, { "a.json": { x: { args: true } } })), /the contract of x in routes\/a\.json needs both args and answer/);
});

test("a handler called directly is held to its contract as the server holds it", async () => {
  let ran = 0;
  const routes = checkedRoutes({
    progress: () => {
      ran += 1;
      return { dedup: null, index: null, memories: null };
    },
  });
  assert.throws(() => routes.progress({ colour: "red" }), { message: "bad_request: colour is not a known argument" });
  assert.equal(ran, 0);
  assert.deepEqual(routes.progress({}), { dedup: null, index: null, memories: null });
  const broken = checkedRoutes({ progress: async () => ({ index: 3 }) });
  await assert.rejects(broken.progress({}), { name: "AssertionError", message: /^the answer of progress breaks its contract \(routes\/core\.json\): dedup is required/ });
});

import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { kindVisible, mcpPolicyPlace, readMcpPolicy, toolAllowed } from "../../agents/mcp_policy.js";
import { tempFolder } from "../helpers.js";

// The same files and faults the program's own tests read.
const SHARED_FILES = JSON.parse(fs.readFileSync(new URL("../../../tests/fixtures/mcp_policy_files.json", import.meta.url), "utf8")).cases;

test("the MCP server reads the policy, and a file it cannot read shares nothing", async (t) => {
  const folder = tempFolder();
  t.after(() => fs.rmSync(folder, { recursive: true, force: true }));
  const file = path.join(folder, "mcp.json");
  const cases = [
    [null, { enabled: true, read_note: true, fact: true }, false],
    ['{"enabled":false}', { enabled: false, read_note: false, fact: false }, false],
    ['{"tools":{"read_note":false},"kinds":{"fact":false}}', { enabled: true, read_note: false, fact: false }, false],
    ['\uFEFF{"tools":{"read_note":false}}', { enabled: true, read_note: false, fact: true }, false],
    ["null", { enabled: true, read_note: true, fact: true }, false],
    ['{"enabled": tru', { enabled: false, read_note: false, fact: false }, true],
    ["[1]", { enabled: false, read_note: false, fact: false }, true],
    [[0x7b, 0xff, 0x7d], { enabled: false, read_note: false, fact: false }, true],
  ];
  for (const [text, expected, damaged] of cases) {
    if (text === null) fs.rmSync(file, { force: true });
    else fs.writeFileSync(file, typeof text === "string" ? text : Buffer.from(text));
    const { policy, error } = await readMcpPolicy(folder);
    assert.deepEqual({ enabled: policy.enabled, read_note: toolAllowed(policy, "read_note"), fact: kindVisible(policy, "fact") }, expected, String(text));
    assert.equal(error !== undefined, damaged, String(text));
    assert.ok(Array.isArray(policy.blockedWords));
  }
});

test("a member of the wrong type shares nothing and names the member, rather than switching its rule off", async (t) => {
  const folder = tempFolder();
  t.after(() => fs.rmSync(folder, { recursive: true, force: true }));
  const cases = [
    [{ privateFolders: "~/notes/private" }, "privateFolders"],
    [{ privateFolders: ["~/a", 3] }, "privateFolders"],
    [{ blockedWords: "acme" }, "blockedWords"],
    [{ tools: { read_note: "false" } }, "tools"],
    [{ tools: ["read_note"] }, "tools"],
    [{ kinds: { fact: 0 } }, "kinds"],
    [{ enabled: "yes" }, "enabled"],
  ];
  for (const [value, member] of cases) {
    fs.writeFileSync(path.join(folder, "mcp.json"), JSON.stringify({ enabled: true, ...value }));
    const { policy, error } = await readMcpPolicy(folder);
    assert.equal(policy.enabled, false, JSON.stringify(value));
    assert.equal(toolAllowed(policy, "search_notes"), false);
    assert.match(error, new RegExp(`"${member}"`), JSON.stringify(value));
  }
});

test("without a home folder there is no policy to read, so nothing is shared", async () => {
  const { policy, error } = await readMcpPolicy(mcpPolicyPlace({ dataDir: "/tmp/x", home: null }));
  assert.equal(policy.enabled, false);
  assert.match(error, /no home folder/);
});

test("the files of the shared fixture are read with the faults the program names too", async (t) => {
  const folder = tempFolder();
  t.after(() => fs.rmSync(folder, { recursive: true, force: true }));
  for (const { name, file, fault } of SHARED_FILES) {
    fs.writeFileSync(path.join(folder, "mcp.json"), file);
    const { policy, error } = await readMcpPolicy(folder);
    assert.equal(error ?? null, fault, name);
    if (fault !== null) assert.equal(policy.enabled, false, name);
  }
});

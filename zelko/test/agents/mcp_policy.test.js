import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { kindVisible, readMcpPolicy, toolAllowed } from "../../agents/mcp_policy.js";
import { tempFolder } from "../helpers.js";

test("the MCP server reads the policy, and a file it cannot read shares nothing", async (t) => {
  const folder = tempFolder();
  t.after(() => fs.rmSync(folder, { recursive: true, force: true }));
  const file = path.join(folder, "mcp.json");
  const cases = [
    [null, { enabled: true, read_note: true, fact: true }, false],
    ['{"enabled":false}', { enabled: false, read_note: false, fact: false }, false],
    ['{"tools":{"read_note":false},"kinds":{"fact":false},"blockedWords":"x"}', { enabled: true, read_note: false, fact: false }, false],
    ["null", { enabled: true, read_note: true, fact: true }, false],
    ['{"enabled": tru', { enabled: false, read_note: false, fact: false }, true],
    ["[1]", { enabled: false, read_note: false, fact: false }, true],
  ];
  for (const [text, expected, damaged] of cases) {
    if (text === null) fs.rmSync(file, { force: true });
    else fs.writeFileSync(file, text);
    const { policy, error } = await readMcpPolicy(folder);
    assert.deepEqual({ enabled: policy.enabled, read_note: toolAllowed(policy, "read_note"), fact: kindVisible(policy, "fact") }, expected, String(text));
    assert.equal(error !== undefined, damaged, String(text));
    assert.ok(Array.isArray(policy.blockedWords));
  }
});

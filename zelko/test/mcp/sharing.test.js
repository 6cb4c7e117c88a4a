import assert from "node:assert/strict";
import { test } from "node:test";
import { defaultMcpPolicy } from "../../agents/mcp_policy.js";
import { inPrivateFolder, memoryShared, mentionsBlocked, sharingRules } from "../../mcp/sharing.js";

const HOME = "/home/ada";

test("private folders hide what lies inside them and nothing beside them", () => {
  const rules = sharingRules({ ...defaultMcpPolicy(), privateFolders: ["/v/priv/", "~/Journal", "work/hr", "  ", "/v/a/../b"] }, HOME);
  const cases = [
    ["/v/priv/a.md", true],
    ["/v/priv", true],
    ["/v/private/a.md", false],
    ["/v/x/../priv/a.md", true],
    [`${HOME}/Journal/day.md`, true],
    [`${HOME}/Journals/day.md`, false],
    [`${HOME}/work/hr/pay.md`, true],
    ["/v/b/c.md", true],
    ["", false],
  ];
  for (const [file, hidden] of cases) assert.equal(inPrivateFolder(rules, file), hidden, file);
});

test("a blocked word hides whatever mentions it, in any letter case, and a hidden kind hides its memories", () => {
  const rules = sharingRules({ ...defaultMcpPolicy(), blockedWords: [" Acme ", ""], kinds: { preference: false, fact: true } }, HOME);
  assert.equal(mentionsBlocked(rules, "nothing here", "ACMEcorp deal"), true);
  assert.equal(mentionsBlocked(rules, "nothing here"), false);
  const memory = { text: "Met Ada", kind: "fact", sourceTitle: "", sourcePath: "", entities: [] };
  const cases = [
    [memory, true],
    [{ ...memory, kind: "preference" }, false],
    [{ ...memory, entities: ["Acme"] }, false],
    [{ ...memory, sourceTitle: "acme notes" }, false],
    [{ ...memory, kind: "insight" }, true],
  ];
  for (const [m, shared] of cases) assert.equal(memoryShared(rules, m), shared, JSON.stringify(m));
});

import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { routes as uncheckedRoutes } from "../../entities/index.js";
import { memoryHome } from "../memories/helpers.js";
import { checkedRoutes } from "../helpers.js";

const routes = checkedRoutes(uncheckedRoutes);

test("what the user confirmed about themselves is in About you and on the identity page", async (t) => {
  const m = memoryHome();
  t.after(() => m.close());
  fs.writeFileSync(path.join(m.dataDir, "about_me.json"), JSON.stringify({
    facts: [
      { key: "timezone", label: "Time zone", section: "Scheduling", status: "confirmed", value: "UTC+1" },
      { key: "custom:pets", value: "cats" },
      { key: "company", label: "Company", value: "  " },
    ],
    dismissed: [],
  }));
  assert.deepEqual(routes.about_you_list({}, m.context).confirmed, [
    { key: "timezone", label: "Time zone", section: "Scheduling", value: "UTC+1" },
    { key: "custom:pets", label: "pets", section: "Other", value: "cats" },
  ]);
  await routes.entities_build({ force: false }, m.context);
  const page = routes.brain_page_read({ relPath: "IDENTITY.md" }, m.context);
  assert.match(page.content, /## What you confirmed\n\n- Time zone: UTC\+1\n- pets: cats\n/);

  fs.writeFileSync(path.join(m.dataDir, "about_me.json"), "not json");
  assert.deepEqual(routes.about_you_list({}, m.context).confirmed, []);
});

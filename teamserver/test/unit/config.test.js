import { test } from "node:test";
import assert from "node:assert/strict";
import { readConfig } from "../../core/config.js";

test("the password cost setting takes whole numbers in its range and refuses the rest", () => {
  assert.equal(readConfig({}).passwordCost, 17);
  assert.equal(readConfig({ TAVRO_TEAMSERVER_PASSWORD_COST: "12" }).passwordCost, 12);
  for (const bad of ["9", "21", "12.5", "cheap"])
    assert.throws(() => readConfig({ TAVRO_TEAMSERVER_PASSWORD_COST: bad }), /TAVRO_TEAMSERVER_PASSWORD_COST must be a whole number from 10 to 20/, bad);
});

import { test } from "node:test";
import assert from "node:assert/strict";
import { secretCategories } from "../../sharing/secrets.js";

test("values that look like secrets are found, ordinary setup is not", () => {
  const cases = [
    [{ env: { OPENAI_API_KEY: "sk-proj-abcdefghijklmnopqrstuvwx" } }, ["api key"]],
    [{ env: { API_KEY: "plainvalue1" } }, ["api key"]],
    [{ env: { API_KEY: "${API_KEY}" } }, []],
    [{ env: { API_KEY: "<your key>" } }, []],
    ["Call it with Authorization: Bearer abcdefghijklmnop1234", ["token"]],
    ["-----BEGIN OPENSSH PRIVATE KEY-----\nb3BlbnNzaC1rZXk=", ["private key"]],
    ["AKIAIOSFODNN7EXAMPLE", ["api key"]],
    ["postgres://admin:hunter22@db.internal/app", ["password"]],
    ["xoxb-1234567890-abcdefghij", ["token"]],
    ["eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjM0NTY3ODkwIn0.c2lnbmF0dXJlLXZhbHVl", ["token"]],
    [{ instructions: "Summarise the token economy in plain words; never ask for a password." }, []],
    [{ command: "npx", args: ["-y", "@modelcontextprotocol/server-filesystem", "/home/me/notes"] }, []],
    [{ tokenLimit: 4096, secretary: "Ana" }, []],
    ["a run of letters only abcdefghijklmnopqrstuvwxyzabcdefghij", []],
    ["a generated key 4f9a8b7c6d5e4f3a2b1c0d9e8f7a6b5c4d3e", ["api key"]],
  ];
  for (const [value, categories] of cases) assert.deepEqual(secretCategories(value), categories, JSON.stringify(value));
});

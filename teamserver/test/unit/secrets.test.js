import { test } from "node:test";
import assert from "node:assert/strict";
import { secretCategories } from "../../../data/secret_rule.mjs";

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
    ["a generated key Zx8Kq2Lm9Pw4Rt7Yv3Bn6Hj1Gf5Dc0Sa", ["api key"]],
    ["sk_live_51HxAbcdEfghIjklMnop", ["api key"]],
    ["github_pat_11ABCDEFG0123456789_abcdefghijklmnopqrstuvwxyz", ["token"]],
    [{ args: ["--db", "postgres://user:password@db.example.com:5432/app"] }, ["password"]],
    ["https://api.example.com/v1/items?token=abc&page=2", ["token"]],
    [{ env: { STRIPE_KEY: "anything" } }, ["api key"]],
    [{ headers: { "X-Api-Key": "k" } }, ["api key"]],
    ["password: hunter22", ["password"]],
  ];
  for (const [value, categories] of cases) assert.deepEqual(secretCategories(value), categories, JSON.stringify(value));
});

test("addresses, ids and digests are not keys", () => {
  const cases = [
    "a digest 4f9a8b7c6d5e4f3a2b1c0d9e8f7a6b5c4d3e",
    "commit 9fceb02d0ae598e95dc970b74767f19372d61af8",
    "sha256:e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855",
    "id 550e8400-e29b-41d4-a716-446655440000",
    "https://docs.google.com/document/d/1BxiMVs0XRA5nFMdKvBdBZjgmUUqptlbs74OgvE2upms/edit",
    "https://github.com/example/repo/blob/9fceb02d0ae598e95dc970b74767f19372d61af8/README.md",
    "release_candidate_build_20240115_final_v3_and_more",
    "2024-01-15-quarterly-planning-meeting-notes-v2",
    { env: { API_KEY: "${API_KEY}" }, headers: { Authorization: "" } },
  ];
  for (const value of cases) assert.deepEqual(secretCategories(value), [], JSON.stringify(value));
});

// Writes src/api/answerTypes.ts: the TypeScript type of every command's and
// every route's answer, from the contracts in ../contracts, so the page's
// reading of an answer is checked by the compiler against the same schema
// the program, our server and the checks hold it to. Run it after changing a
// contract: `node scripts/answerTypes.mjs`; a page check fails while the file
// is not what this writes.
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { compile } from "json-schema-to-typescript";

const CONTRACTS = fileURLToPath(new URL("../../contracts/", import.meta.url));
export const TYPES_FILE = fileURLToPath(new URL("../src/api/answerTypes.ts", import.meta.url));

function folder(kind) {
  const dir = path.join(CONTRACTS, kind);
  const all = {};
  for (const file of fs.readdirSync(dir).filter((f) => f.endsWith(".json")).sort())
    Object.assign(all, JSON.parse(fs.readFileSync(path.join(dir, file), "utf8")));
  return Object.fromEntries(Object.entries(all).sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0)));
}

// The generator follows files, not these ids: each reference is put in its place.
function inline(schema, routes, shared) {
  if (Array.isArray(schema)) return schema.map((s) => inline(s, routes, shared));
  if (schema === null || typeof schema !== "object") return schema;
  if (typeof schema.$ref === "string") {
    const [, file, pointer] = schema.$ref.match(/^(routes|shared)\.json#\/\$defs\/(.+)$/) ?? [];
    // A JSON pointer: its first step names the definition, the rest lead into it.
    const [name, ...steps] = (pointer ?? "").split("/").map((step) => step.replaceAll("~1", "/").replaceAll("~0", "~"));
    const start = file === "routes" ? routes[name]?.answer : shared.$defs[name];
    const target = steps.reduce((at, step) => at?.[step], start);
    if (target === undefined) throw new Error(`no contract for ${schema.$ref}`);
    const { $ref: _ref, ...rest } = schema;
    return inline({ ...target, ...rest }, routes, shared);
  }
  return Object.fromEntries(
    Object.entries(schema)
      .filter(([key]) => key !== "description" && key !== "$id")
      .map(([key, value]) => [key, inline(value, routes, shared)]),
  );
}

// "cloud/status" and "cloud_status" are two routes, so a slash is spelt out.
const typeName = (name, kind) =>
  name.replace(/\//g, "_slash_").split(/[^a-zA-Z0-9]+/).map((part) => part.charAt(0).toUpperCase() + part.slice(1)).join("") + kind + "Answer";

async function typeOf(name, kind, schema, routes, shared) {
  const named = typeName(name, kind);
  // An answer not yet written holds nothing, so it is read as unknown.
  if (schema === undefined || Object.keys(schema).length === 0) return `export type ${named} = unknown;\n`;
  const text = await compile(inline(schema, routes, shared), named, {
    bannerComment: "",
    additionalProperties: false,
    format: true,
    ignoreMinAndMaxItems: true,
  });
  return text;
}

export async function answerTypes() {
  const shared = JSON.parse(fs.readFileSync(path.join(CONTRACTS, "shared.json"), "utf8"));
  const routes = folder("routes");
  const commands = folder("commands");
  const parts = [
    "// Written by scripts/answerTypes.mjs from the contracts; do not edit.\n",
    "/* eslint-disable */\n",
  ];
  const table = (kind, contracts) => `export type ${kind}Answers = {\n${Object.keys(contracts)
    .map((name) => `  ${/^\w+$/.test(name) ? name : JSON.stringify(name)}: ${typeName(name, kind)};\n`).join("")}};\n`;
  for (const [name, contract] of Object.entries(commands)) parts.push(await typeOf(name, "Command", contract.answer, routes, shared));
  for (const [name, contract] of Object.entries(routes)) parts.push(await typeOf(name, "Route", contract.answer, routes, shared));
  parts.push(table("Command", commands), table("Route", routes));
  return parts.join("");
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  fs.writeFileSync(TYPES_FILE, await answerTypes());
  console.log(`wrote ${path.relative(process.cwd(), TYPES_FILE)}`);
}

// Edits of the AI apps' own configuration files that change our one entry and
// keep every other byte: JSON files through jsonc-parser's edits, Codex's TOML
// by replacing our own table's lines only. A file that does not parse is
// never edited, and a copy of the file is kept before each edit.
import { randomBytes } from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import { createRequire } from "node:module";
import { writeFileAtomic } from "../core/atomic_file.js";

// The JSON-with-comments and TOML readers are loaded with the first config
// file read, not at every start.
const require = createRequire(import.meta.url);
const jsonc = () => require("jsonc-parser");
const toml = () => require("smol-toml");

export const SERVER_NAME = "tavro";

// The file's text, or null when there is none.
export async function readText(file) {
  try {
    return await fs.promises.readFile(file, "utf8");
  } catch (error) {
    if (error.code === "ENOENT") return null;
    throw error;
  }
}

export const APP_BACKUPS = "app-config-backups";
const BACKUPS_KEPT = 20;

// Keeps `text` (the file as it was before our edit) in the data folder's
// backups, the newest copies of each file name only.
export async function keepBackup(dataDir, file, text) {
  if (text === null) return null;
  const folder = path.join(dataDir, APP_BACKUPS);
  const name = path.basename(file).replace(/^\./, "");
  const copy = path.join(folder, `${name}-${Date.now()}-${randomBytes(3).toString("hex")}`);
  writeFileAtomic(copy, text, { mode: 0o600, makeFolder: true });
  const made = (entry) => (entry.startsWith(`${name}-`) ? /^(\d+)-[0-9a-f]+$/.exec(entry.slice(name.length + 1))?.[1] : undefined);
  const older = (await fs.promises.readdir(folder))
    .filter((entry) => made(entry) !== undefined)
    .sort((a, b) => Number(made(b)) - Number(made(a)) || (a < b ? 1 : -1))
    .slice(BACKUPS_KEPT);
  for (const entry of older) await fs.promises.rm(path.join(folder, entry), { force: true });
  return copy;
}

// A file reached through a link is written where the link points, so the
// link (a dotfiles checkout, say) stays. A file that will hold a key is made
// owner-only as its new copy is created, whatever the old one allowed.
export async function writeKeepingLinks(file, text, { ownerOnly = false } = {}) {
  let target = file;
  try {
    target = await fs.promises.realpath(file);
  } catch (error) {
    if (error.code !== "ENOENT") throw error;
  }
  let mode;
  try {
    mode = (await fs.promises.stat(target)).mode & 0o7777;
  } catch {
    mode = 0o600;
  }
  if (ownerOnly) mode = (mode & 0o700) | 0o600;
  writeFileAtomic(target, text, { mode, makeFolder: true });
}

function eolOf(text) {
  return text.includes("\r\n") ? "\r\n" : "\n";
}

// The indent step of the file: its first indented line's white space.
function indentUnit(text) {
  const match = /\n([ \t]+)\S/.exec(text);
  return match ? (match[1].startsWith("\t") ? "\t" : match[1]) : "  ";
}

function lineIndent(text, offset) {
  const start = text.lastIndexOf("\n", offset - 1) + 1;
  return /^[ \t]*/.exec(text.slice(start))[0];
}

function valueText(value, unit, indent, eol) {
  return JSON.stringify(value, null, unit).split("\n").join(eol + indent);
}

// Adds `"name": value` as the last member of the object node, laid out as
// its other members are; nothing before it changes but one comma.
function insertMember(text, object, name, value) {
  const eol = eolOf(text);
  const unit = indentUnit(text);
  const members = object.children ?? [];
  const closing = object.offset + object.length - 1;
  if (members.length === 0) {
    const outer = lineIndent(text, object.offset);
    const inner = outer + unit;
    const body = `${eol}${inner}${JSON.stringify(name)}: ${valueText(value, unit, inner, eol)}${eol}${outer}`;
    return text.slice(0, object.offset + 1) + body + text.slice(closing);
  }
  const last = members[members.length - 1];
  const end = last.offset + last.length;
  const gap = text.slice(object.offset + 1, members[0].offset);
  if (!gap.includes("\n")) return `${text.slice(0, end)}, ${JSON.stringify(name)}: ${JSON.stringify(value)}${text.slice(end)}`;
  const inner = gap.slice(gap.lastIndexOf("\n") + 1);
  return `${text.slice(0, end)},${eol}${inner}${JSON.stringify(name)}: ${valueText(value, unit, inner, eol)}${text.slice(end)}`;
}

// Takes the member out with the comma and white space that joined it, the
// reverse of `insertMember`.
function removeMember(text, object, property) {
  const members = object.children;
  const at = members.indexOf(property);
  const end = property.offset + property.length;
  if (at > 0) {
    const previous = members[at - 1];
    return text.slice(0, previous.offset + previous.length) + text.slice(end);
  }
  if (members.length > 1) return text.slice(0, property.offset) + text.slice(members[1].offset);
  return text.slice(0, object.offset + 1) + text.slice(object.offset + object.length - 1);
}

// The JSON form: servers under `mcpServers`.
export const jsonForm = {
  // { value, error }: the whole object, or why the file cannot be read.
  readObject(text) {
    if (text === null || text.trim() === "") return { value: {} };
    const errors = [];
    const value = jsonc().parse(text, errors, { allowTrailingComma: false, disallowComments: false });
    if (errors.length > 0) return { error: `not valid JSON (${jsonc().printParseErrorCode(errors[0].error)} at offset ${errors[0].offset})` };
    if (value === null || typeof value !== "object" || Array.isArray(value)) return { error: "does not hold a JSON object" };
    return { value };
  },
  // { servers, error }.
  read(text) {
    const { value, error } = jsonForm.readObject(text);
    if (error) return { error };
    const servers = value.mcpServers;
    if (servers !== undefined && (servers === null || typeof servers !== "object" || Array.isArray(servers)))
      return { error: "its mcpServers is not an object" };
    return { servers: servers ?? {} };
  },
  // The text with the member at `jsonPath` (an object's member, a level or
  // two down) set, or removed when `value` is undefined; every other byte of
  // the text stays as it was.
  edit(text, jsonPath, value) {
    const read = jsonForm.readObject(text);
    if (read.error) throw new Error(`the file is ${read.error}; it was left as it is`);
    let base = text === null || text.trim() === "" ? "{}\n" : text;
    let node = jsonc().parseTree(base);
    for (let depth = 0; depth < jsonPath.length - 1; depth += 1) {
      let child = jsonc().findNodeAtLocation(node, [jsonPath[depth]]);
      if (child === undefined) {
        if (value === undefined) return base;
        base = insertMember(base, node, jsonPath[depth], {});
        node = jsonc().findNodeAtLocation(jsonc().parseTree(base), jsonPath.slice(0, depth));
        child = jsonc().findNodeAtLocation(node, [jsonPath[depth]]);
      }
      if (child.type !== "object") throw new Error(`${jsonPath.slice(0, depth + 1).join(".")} is not an object`);
      node = child;
    }
    const name = jsonPath[jsonPath.length - 1];
    // A name written twice is taken out every time, or the copy left behind
    // would still be read as our entry.
    for (;;) {
      const property = (node.children ?? []).find((p) => p.children[0].value === name);
      if (property === undefined) break;
      base = removeMember(base, node, property);
      node = jsonc().findNodeAtLocation(jsonc().parseTree(base), jsonPath.slice(0, -1));
    }
    if (value === undefined) return base;
    return insertMember(base, jsonc().findNodeAtLocation(jsonc().parseTree(base), jsonPath.slice(0, -1)), name, value);
  },
  write(text, name, entry) {
    return jsonForm.edit(text, ["mcpServers", name], entry);
  },
};

const TABLE_HEADER = /^\s*\[\[?\s*([^\]]+?)\s*\]\]?\s*(#.*)?$/;

function headerKey(line) {
  const match = TABLE_HEADER.exec(line);
  return match ? match[1].replace(/\s*\.\s*/g, ".").replace(/"/g, "") : null;
}

function ownsTable(key, name) {
  return key === `mcp_servers.${name}` || key.startsWith(`mcp_servers.${name}.`);
}

// Codex's form: servers as the tables [mcp_servers.<name>].
export const tomlForm = {
  read(text) {
    if (text === null || text.trim() === "") return { servers: {} };
    try {
      const value = toml().parse(text);
      return { servers: value.mcp_servers ?? {} };
    } catch (error) {
      return { error: `not valid TOML (${error.message.split("\n")[0]})` };
    }
  },
  write(text, name, entry) {
    const before = tomlForm.read(text);
    if (before.error) throw new Error(`the file is ${before.error}; it was left as it is`);
    const eol = text === null ? "\n" : eolOf(text);
    const lines = text === null ? [] : text.split(eol);
    // Our tables (ours and their sub-tables, one after the other) run from
    // the first header to the last key line; the comments and blank lines
    // after that are the user's, often about the next table.
    const content = (line) => line.trim() !== "" && !line.trim().startsWith("#");
    const kept = [];
    for (let at = 0; at < lines.length; ) {
      const key = headerKey(lines[at]);
      if (key === null || !ownsTable(key, name)) {
        kept.push(lines[at]);
        at += 1;
        continue;
      }
      let end = at;
      for (let next = at + 1; next < lines.length; next += 1) {
        const inner = headerKey(lines[next]);
        if (inner !== null && !ownsTable(inner, name)) break;
        if (inner !== null || content(lines[next])) end = next;
      }
      const rest = lines.slice(end + 1);
      // At the end of the file, the blank line that set our table apart goes with it.
      if (rest.every((line) => line.trim() === "") && kept.length > 0 && kept[kept.length - 1].trim() === "") kept.pop();
      at = end + 1;
    }
    let out = kept.join(eol);
    if (entry !== undefined) {
      const block = toml().stringify({ mcp_servers: { [name]: entry } }).trim().split("\n").join(eol);
      if (out.trim() === "") out = `${block}${eol}`;
      else out = `${out.endsWith(eol) ? out : out + eol}${eol}${block}${eol}`;
    }
    // Our entry written some other way (an inline table, say) cannot be
    // edited line by line: refuse rather than leave two.
    const after = tomlForm.read(out);
    if (after.error || (entry === undefined) === Object.hasOwn(after.servers, name))
      throw new Error("the tavro entry of this file is written in a form that cannot be changed safely; edit it by hand");
    return out;
  },
};

export async function exists(file) {
  try {
    await fs.promises.stat(file);
    return true;
  } catch {
    return false;
  }
}

// Edits of the AI apps' own configuration files that change our one entry and
// keep every other byte: JSON files through jsonc-parser's edits, Codex's TOML
// by replacing our own table's lines only.
import fs from "node:fs";
import { findNodeAtLocation, parse, parseTree, printParseErrorCode } from "jsonc-parser";
import { parse as parseToml, stringify as stringifyToml } from "smol-toml";
import { writeFileAtomic } from "../core/atomic_file.js";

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

// A file reached through a link is written where the link points, so the
// link (a dotfiles checkout, say) stays.
export async function writeKeepingLinks(file, text) {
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
    const value = parse(text, errors, { allowTrailingComma: false, disallowComments: false });
    if (errors.length > 0) return { error: `not valid JSON (${printParseErrorCode(errors[0].error)} at offset ${errors[0].offset})` };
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
    let base = text === null || text.trim() === "" ? "{}\n" : text;
    let node = parseTree(base);
    for (let depth = 0; depth < jsonPath.length - 1; depth += 1) {
      let child = findNodeAtLocation(node, [jsonPath[depth]]);
      if (child === undefined) {
        if (value === undefined) return base;
        base = insertMember(base, node, jsonPath[depth], {});
        node = findNodeAtLocation(parseTree(base), jsonPath.slice(0, depth));
        child = findNodeAtLocation(node, [jsonPath[depth]]);
      }
      if (child.type !== "object") throw new Error(`${jsonPath.slice(0, depth + 1).join(".")} is not an object`);
      node = child;
    }
    const name = jsonPath[jsonPath.length - 1];
    const property = (node.children ?? []).find((p) => p.children[0].value === name);
    if (property !== undefined) base = removeMember(base, node, property);
    if (value === undefined) return base;
    return insertMember(base, findNodeAtLocation(parseTree(base), jsonPath.slice(0, -1)), name, value);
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
      const value = parseToml(text);
      return { servers: value.mcp_servers ?? {} };
    } catch (error) {
      return { error: `not valid TOML (${error.message.split("\n")[0]})` };
    }
  },
  write(text, name, entry) {
    const eol = text === null ? "\n" : eolOf(text);
    const lines = text === null ? [] : text.split(eol);
    const kept = [];
    let inOwn = false;
    for (const line of lines) {
      const key = headerKey(line);
      if (key !== null) inOwn = ownsTable(key, name);
      if (!inOwn) kept.push(line);
    }
    while (kept.length > 0 && kept[kept.length - 1].trim() === "") kept.pop();
    let out = kept.join(eol);
    if (entry !== undefined) {
      const block = stringifyToml({ mcp_servers: { [name]: entry } }).trim().split("\n").join(eol);
      out = out === "" ? block : `${out}${eol}${eol}${block}`;
    }
    out = out === "" ? "" : `${out}${eol}`;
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

// Edits of the AI apps' own configuration files that change our one entry and
// keep every other byte: JSON files through jsonc-parser's edits, Codex's TOML
// by replacing our own table's lines only.
import fs from "node:fs";
import { applyEdits, modify, parse, printParseErrorCode } from "jsonc-parser";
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

function indentOf(text) {
  const match = /\n([ \t]+)"/.exec(text);
  if (!match) return { insertSpaces: true, tabSize: 2 };
  return match[1].startsWith("\t") ? { insertSpaces: false, tabSize: 1 } : { insertSpaces: true, tabSize: match[1].length };
}

function eolOf(text) {
  return text.includes("\r\n") ? "\r\n" : "\n";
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
  // The text with the member at `jsonPath` set, or removed when `value` is
  // undefined; the rest of the text is kept byte for byte.
  edit(text, jsonPath, value) {
    const base = text === null || text.trim() === "" ? "{}\n" : text;
    const formattingOptions = { ...indentOf(base), eol: eolOf(base) };
    return applyEdits(base, modify(base, jsonPath, value, { formattingOptions }));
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

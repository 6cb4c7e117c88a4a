// The local scan and its run: the entries each app keeps on this computer
// become found items (secrets stripped and counted, bots already here
// marked), and the ticked ones become bots.
import fs from "node:fs";
import path from "node:path";
import { homeDir } from "../../agents/home.js";
import { checkPathAllowed } from "../../notes/path_scope.js";
import { addBot, botsHere, emptyResult } from "./apply.js";
import { grokBotAgents, LOCAL_SOURCES } from "./sources.js";
import { stripInto } from "./strip.js";
import { readSchedule } from "./when.js";

const PREVIEW_CHARS = 600;
const THIN_CHARS = 200;
const MAX_ITEMS = 300;
const MAX_PROJECTS = 20;
const MAX_PATH = 1024;

export function homeOf(context) {
  return context.home ?? homeDir();
}

export function sourceOf(params, sources) {
  const source = params?.source;
  if (typeof source !== "string" || !sources.includes(source)) throw new Error(`Unknown import source: ${JSON.stringify(source ?? null)}.`);
  return source;
}

// The extra project folders to look in: absolute, existing folders inside
// the home folder, each once.
export function projectsOf(params, context) {
  const given = params?.projects ?? [];
  if (!Array.isArray(given) || given.length > MAX_PROJECTS) throw new Error(`Give at most ${MAX_PROJECTS} project folders.`);
  const folders = [];
  for (const value of given) {
    const text = typeof value === "string" ? value.trim() : "";
    let folder;
    try {
      if (!text || text.length > MAX_PATH || !path.isAbsolute(text)) throw new Error("not absolute");
      folder = checkPathAllowed(text, { dataDir: context.dataDir, home: homeOf(context) });
      if (!fs.statSync(folder).isDirectory()) throw new Error("not a folder");
    } catch {
      throw new Error(`That project folder could not be opened: ${text || "(empty)"}`);
    }
    if (!folders.includes(folder)) folders.push(folder);
  }
  return folders;
}

// The entry with its texts stripped of secrets, its jobs turned into
// routines that can be made (those whose schedule is understood).
export function cleaned(entry) {
  const secrets = { count: 0, kinds: {} };
  const clean = (text) => stripInto(secrets, text);
  const routines = [];
  for (const job of entry.routines ?? []) {
    const schedule = job.rrule ? job : readSchedule(job.schedule);
    if (schedule) routines.push({ name: job.name, what: clean(job.what), rrule: schedule.rrule, when: schedule.when });
  }
  return {
    entry: { ...entry, role: clean(entry.role), instructions: clean(entry.instructions), memory: (entry.memory ?? []).map(clean), routines },
    secrets,
  };
}

export function foundItem({ entry, secrets }, here) {
  return {
    id: entry.id,
    name: entry.name,
    kind: entry.kind,
    exists: here.has(entry),
    fresh: entry.fresh === true,
    secrets: secrets.count,
    secret_kinds: secrets.kinds,
    role: entry.role,
    origin: entry.origin,
    memory: entry.memory.length,
    routines: entry.routines.length,
    preview: entry.instructions.slice(0, PREVIEW_CHARS),
    chars: entry.instructions.length,
    extra_files: entry.extra_files ?? 0,
  };
}

async function localEntries(params, context) {
  const source = sourceOf(params, Object.keys(LOCAL_SOURCES));
  const projects = source === "claude" ? projectsOf(params, context) : [];
  const entries = await LOCAL_SOURCES[source](homeOf(context), projects);
  return entries.slice(0, MAX_ITEMS).map(cleaned);
}

export async function scanLocal(params, context) {
  const here = botsHere(context.db);
  const found = await localEntries(params, context);
  return { items: found.map((one) => foundItem(one, here)), secrets: found.reduce((n, one) => n + one.secrets.count, 0) };
}

// Makes bots of the picked entries, in the order they were found.
export function runPicked(context, found, ids) {
  const wanted = new Set(Array.isArray(ids) ? ids.filter((id) => typeof id === "string") : []);
  const result = emptyResult();
  for (const { entry } of found) if (wanted.has(entry.id)) addBot(context, result, entry);
  return result;
}

export async function runLocal(params, context) {
  return runPicked(context, await localEntries(params, context), params.ids);
}

async function grokEntries(params, context) {
  sourceOf(params, ["grok_bot"]);
  return (await grokBotAgents(homeOf(context))).slice(0, MAX_ITEMS).map(cleaned);
}

export async function scanGrokBot(params, context) {
  const here = botsHere(context.db);
  const agents = (await grokEntries(params, context)).map(({ entry }) => ({
    id: entry.id,
    name: entry.name,
    role: entry.role,
    exists: here.has(entry),
    thin: entry.instructions.length < THIN_CHARS,
    grok_id: entry.grok_id,
  }));
  return { agents };
}

export async function runGrokBot(params, context) {
  return runPicked(context, await grokEntries(params, context), params.ids);
}

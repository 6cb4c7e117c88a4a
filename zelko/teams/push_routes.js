// Teammates' shares on this machine: the pushes with each item's state here,
// adding and taking off items, a whole push at once, the "auto" sync of a
// team, and a shared setup imported by its code. Nothing added is ever
// started, and an MCP server or command from a teammate is added only once
// the user was shown what it runs.
import { createHash } from "node:crypto";
import { deviceId } from "../account/device.js";
import { isRefusal } from "../account/team_client.js";
import { packOfCode } from "../packs/share_code.js";
import { homeOf, setupItems } from "./local_setup.js";
import { installItem, installedRecord, ownItemNames, removeItem } from "./setup_install.js";
import { commandLineOf, needsReview, refusedDefinition } from "./setup_places.js";
import { itemPath, myUserId, request, teamAnswer } from "./team_call.js";
import { teamPushes } from "./team_pushes.js";

async function pushes(context, teamId) {
  const local = ownItemNames(context.db, await setupItems(context)).join(",");
  return teamPushes(context, teamId, { deviceId: deviceId(context), local });
}

function reviewed(db, pushId, item, commandLine) {
  const row = db.prepare("SELECT command_line FROM team_reviews WHERE push_id = ? AND item_key = ? AND version = ?")
    .get(pushId, item.itemKey, Number(item.version) || 1);
  return row?.command_line === commandLine;
}

function markShown(db, pushId, item, commandLine) {
  db.prepare(
    `INSERT INTO team_reviews (push_id, item_key, version, command_line, shown_at) VALUES (?, ?, ?, ?, ?)
     ON CONFLICT (push_id, item_key, version) DO UPDATE SET command_line = excluded.command_line, shown_at = excluded.shown_at`,
  ).run(pushId, item.itemKey, Number(item.version) || 1, commandLine, Date.now());
}

// Puts one item here and tells the team server. The first request for an MCP
// server or command answers what it runs instead; asked again for the same
// version, it is added.
async function syncItem(context, teamId, pushId, itemKey) {
  const { item, teamId: itemTeam } = await request(context, "GET", itemPath(teamId, pushId, itemKey));
  const refused = refusedDefinition(item);
  if (refused) return { ok: false, error: refused };
  if (needsReview(item.itemType)) {
    const commandLine = commandLineOf(item.itemType, item.content);
    if (!reviewed(context.db, pushId, item, commandLine)) {
      markShown(context.db, pushId, item, commandLine);
      return {
        ok: false, needsReview: true, commandLine,
        error: `"${item.name}" runs:\n${commandLine}\nAdd it again to put it on this machine.`,
      };
    }
  }
  const home = homeOf(context);
  const placed = await installItem(context, home, pushId, item, itemTeam ?? teamId);
  if (placed.refused) return { ok: false, error: placed.refused };
  try {
    await request(context, "POST", `${itemPath(teamId, pushId, itemKey)}/install`, { body: { deviceId: deviceId(context) } });
  } catch (error) {
    await removeItem(context, home, pushId, itemKey);
    throw error;
  }
  return { ok: true, note: placed.note };
}

async function unsyncItem(context, teamId, pushId, itemKey) {
  try {
    await request(context, "DELETE", `${itemPath(teamId, pushId, itemKey)}/install`, { query: { deviceId: deviceId(context) } });
  } catch (error) {
    // The team server may have forgotten an install that is still here, or
    // the user is no longer in the team: what is here still comes off.
    if (!(isRefusal(error) && [403, 404].includes(error.status) && installedRecord(context.db, pushId, itemKey))) throw error;
  }
  await removeItem(context, homeOf(context), pushId, itemKey);
  return {};
}

const waiting = (item) => !item.installed && !item.conflict && !item.duplicate;

// Every item of the push that is not here yet; MCP servers and commands
// only once shown, the others at once.
async function syncPush(context, teamId, entry) {
  const added = [];
  const held = [];
  for (const item of entry.items.filter(waiting)) {
    const answer = await syncItem(context, teamId, entry.push.id, item.itemKey);
    if (answer.ok) added.push(item.name);
    else held.push({ itemKey: item.itemKey, name: item.name, error: answer.error, ...(answer.needsReview ? { commandLine: answer.commandLine } : {}) });
  }
  return { added, held };
}

// A team on "auto" gets teammates' agents, skills, entities and knowledge
// here whenever its pushes are listed; MCP servers and commands wait for the
// user.
async function autoSync(context, teamId, list) {
  const { teams, activeTeamId } = await request(context, "GET", "/v1/teams");
  const team = (teams ?? []).find((t) => t.id === (teamId ?? activeTeamId));
  if (team?.syncMode !== "auto") return false;
  const me = await myUserId(context);
  let changed = false;
  for (const entry of list) {
    if (entry.pack?.ownerUserId === me) continue;
    const items = entry.items.filter((item) => waiting(item) && !needsReview(item.itemType));
    for (const item of items) {
      // One item that cannot be added leaves the others, and the list, as they are.
      const answer = await syncItem(context, team.id, entry.push.id, item.itemKey).catch(() => ({ ok: false }));
      changed ||= answer.ok;
    }
  }
  return changed;
}

function marked(list) {
  return list.map((entry) => ({
    ...entry,
    items: entry.items.map((item) => (needsReview(item.itemType) && waiting(item) ? { ...item, needsReview: true } : item)),
  }));
}

async function pushesList(params, context) {
  const teamId = params.teamId ?? null;
  let list = await pushes(context, teamId);
  if (await autoSync(context, teamId, list)) list = await pushes(context, teamId);
  return { pushes: marked(list) };
}

async function pushSync(params, context) {
  const entry = (await pushes(context, params.teamId)).find((e) => e.push?.id === params.pushId);
  if (!entry) return { ok: false, error: "That share is no longer in this team." };
  if (entry.pack?.ownerUserId === (await myUserId(context))) return { ok: false, error: "This is what you share yourself." };
  return syncPush(context, params.teamId, entry);
}

// A code carries an MCP server's definition as `config`, a bucket of
// knowledge as its memories and every other item as its text.
function contentOfEntry(entry) {
  if (entry.type === "mcp") return { config: entry.config };
  if (entry.type === "memory") return entry.content;
  return { text: entry.content };
}

// An import code carries its pack; what it holds is added like a push of its
// own, under the code's digest.
async function importCode(params, context) {
  const pack = packOfCode(typeof params.importCode === "string" ? params.importCode.trim() : null);
  if (!pack) return { ok: false, error: "That import code is not valid." };
  const pushId = `import:${createHash("sha256").update(params.importCode.trim()).digest("hex").slice(0, 16)}`;
  const applied = [];
  const skipped = [];
  for (const entry of pack.items) {
    const item = {
      itemType: entry.type, itemKey: `${entry.type}:${entry.name}`, name: entry.name, version: 1,
      content: contentOfEntry(entry),
    };
    const placed = await installItem(context, homeOf(context), pushId, item);
    if (placed.refused) skipped.push({ name: entry.name, error: placed.refused });
    else applied.push({ type: entry.type, name: entry.name });
  }
  return { ok: true, applied, skipped };
}

export const routes = {
  config_pushes_list: (params, context) => teamAnswer(() => pushesList(params ?? {}, context)),
  config_push_sync: (params, context) => teamAnswer(() => pushSync(params ?? {}, context)),
  config_item_sync: (params, context) => teamAnswer(() => syncItem(context, params.teamId ?? null, params.pushId, params.itemKey)),
  config_item_unsync: (params, context) => teamAnswer(() => unsyncItem(context, params.teamId ?? null, params.pushId, params.itemKey)),
  config_import_code: (params, context) => importCode(params ?? {}, context),
};

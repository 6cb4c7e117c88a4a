// Apps (MCP servers) the user set up in other AI tools, brought over for the
// bots. A scan reads each tool's own configuration file and changes nothing
// there; bringing an app over copies its command, arguments and plain
// settings, or its web address and plain headers, never its keys: those
// become needs that the user types here, kept in the key store and handed to
// the app only when it starts.
import { readText, SERVER_NAME } from "../../agents/config_files.js";
import { homeDir, shownPath } from "../../agents/home.js";
import { readKey, removeKey, saveKey } from "../../models/keys.js";
import { keyAccount } from "./app_keys.js";
import { readEntry, scannedTools } from "./imported_entries.js";
import { addConfigured, configured, forget as endConnection, routes as servers } from "./mcp_servers.js";

// The bots' name rule: lower case letters, digits, "_" and "-", at most 40.
function botsName(name) {
  return name.toLowerCase().replace(/[^a-z0-9_-]+/g, "-").replace(/^[-_]+/, "").slice(0, 40);
}

// Every app each tool lists, in the tools' order; our own entry is left
// where it is.
async function scan(context) {
  const home = context.home ?? homeDir();
  const have = new Set(configured(context.db).map((server) => server.name));
  const seen = new Set();
  const found = [];
  for (const tool of scannedTools(home)) {
    const read = tool.form.read(await readText(tool.file));
    if (read.error) continue;
    for (const [original, entry] of Object.entries(read.servers)) {
      const name = botsName(original);
      const app = original === SERVER_NAME || !name ? null : readEntry(entry);
      if (!app) continue;
      found.push({
        id: `${tool.from}:${original}`,
        name,
        from: tool.from,
        from_label: tool.label,
        where: shownPath(tool.file, home),
        needs: app.needs,
        disabled: entry.disabled === true || entry.enabled === false,
        duplicate: seen.has(name),
        exists: have.has(name),
        server: { name, ...app.server },
      });
      seen.add(name);
    }
  }
  return found;
}

const shown = ({ server, ...rest }) => rest;

async function importedRecord(context, server) {
  const needs = await Promise.all(server.imported.needs.map(async (need) => ({
    ...need, set: (await readKey(context, keyAccount(server.name, need.key))) !== null,
  })));
  return { name: server.name, from_label: server.imported.from_label, where: server.imported.where, ready: needs.every((n) => n.set), needs };
}

function importedServer(db, name) {
  const server = configured(db).find((s) => s.name === name && s.imported);
  if (!server) throw new Error(`${name} is not an app brought over from another AI app.`);
  return server;
}

export const routes = {
  bots_connectors_imported: async (_params, context) => ({
    servers: await Promise.all(configured(context.db).filter((s) => s.imported).map((s) => importedRecord(context, s))),
  }),

  bots_connectors_import_scan: async (_params, context) => ({ servers: (await scan(context)).map(shown) }),

  bots_connectors_import_run: async (params, context) => {
    const ids = Array.isArray(params?.ids) ? params.ids.filter((id) => typeof id === "string") : [];
    const picked = (await scan(context)).filter((app) => ids.includes(app.id) && !app.exists && !app.duplicate);
    const added = picked.map(({ server, needs, from, from_label, where }) => ({ ...server, imported: { from, from_label, where, needs } }));
    await addConfigured(context, added);
    return { added: added.map((server) => server.name) };
  },

  bots_connectors_set_keys: async (params, context) => {
    const server = importedServer(context.db, params?.name);
    const values = params?.values && typeof params.values === "object" ? params.values : {};
    const asked = Object.entries(values).filter(([, value]) => typeof value === "string" && value.trim() !== "");
    if (asked.length === 0) throw new Error("Type a key first.");
    for (const [key] of asked)
      if (!server.imported.needs.some((need) => need.key === key)) throw new Error(`${server.name} does not use ${key}.`);
    for (const [key, value] of asked) await saveKey(context, keyAccount(server.name, key), value.trim());
    // Started again on its next use, with the keys as they are now.
    await endConnection(context.db, server.name);
    return importedRecord(context, server);
  },

  bots_connectors_remove: async (params, context) => {
    const server = importedServer(context.db, params?.name);
    await servers.bots_server_remove({ name: server.name }, context);
    for (const need of server.imported.needs) await removeKey(context, keyAccount(server.name, need.key));
    return { removed: true };
  },
};

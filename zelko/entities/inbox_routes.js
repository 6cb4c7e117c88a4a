// The review inbox: entities the build found once (approve to keep, dismiss
// to delete) and suggested merges (approve to merge, dismiss to keep both)
// are approvals; profile fields about_me.json holds no value for are
// questions, answered on the desktop side.
import fs from "node:fs";
import path from "node:path";
import { ITEM_PREFIX, settleSuggestion, suggestionItems } from "../agents/memory_suggestions.js";
import { aboutMeDocument } from "./about_me.js";
import { mergeEntities } from "./edit_routes.js";
import { mergeSuggestions } from "./similarity.js";
import { entityRecord, ENTITY_COLUMNS } from "./store.js";

const MAX_ITEMS = 200;

// The profile's identity fields, from the data file the desktop program
// builds in too: the inbox asks in the program's own words.
const IDENTITY_FIELDS = JSON.parse(fs.readFileSync(new URL("./identity_fields.json", import.meta.url), "utf8"));
// The fields the inbox asks about when the profile has no value for them.
const ASKED_FIELDS = ["preferred_name", "company", "role_title", "timezone"].map((key) =>
  IDENTITY_FIELDS.find((field) => field.key === key),
);

function settledIds(db) {
  return new Set(db.prepare("SELECT id FROM inbox_settled").pluck().all());
}

function entityItems(db) {
  return db.prepare(`SELECT ${ENTITY_COLUMNS} FROM entities e WHERE e.status = 'suggested' ORDER BY e.id LIMIT ?`)
    .all(MAX_ITEMS).map((row) => {
      const entity = entityRecord(row);
      return {
        id: `entity:${row.id}`, kind: "entity", title: `Keep "${row.name}" (${row.type})?`,
        detail: `Found in ${entity.memoryCount === 1 ? "one memory" : `${entity.memoryCount} memories`}.`, source: "entities", entity,
      };
    });
}

function mergeItems(db) {
  return mergeSuggestions(db).slice(0, MAX_ITEMS).map((s) => ({
    id: `merge:${s.survivorId}:${s.loserId}`, kind: "merge", detail: `"${s.survivorName}" and "${s.loserName}"`,
    payload: { kind: "merge_entities", ...s, a: s.survivorKey, b: s.loserKey },
  }));
}

function questionItems(context, settled) {
  const document = aboutMeDocument(context.dataDir);
  const facts = Array.isArray(document.facts) ? document.facts : [];
  const dismissed = Array.isArray(document.dismissed) ? document.dismissed : [];
  const known = (key) => facts.some((f) => f?.key === key && typeof f.value === "string" && f.value !== "");
  const turnedDown = (key) => dismissed.some((d) => d?.key === key && d.value === "__missing__");
  return ASKED_FIELDS
    .filter(({ key }) => !known(key) && !turnedDown(key) && !settled.has(`aboutme:missing:${key}`))
    .map(({ key, label, section, prompt }) => ({
      id: `aboutme:missing:${key}`, kind: "missing", source: "about_me", title: label, question: prompt,
      payload: { kind: "about_me", key, label, section },
    }));
}

export function inboxList(_params, context) {
  const settled = settledIds(context.db);
  const approvals = [...entityItems(context.db), ...mergeItems(context.db)].filter((item) => !settled.has(item.id));
  approvals.push(...suggestionItems(context.db));
  const questions = questionItems(context, settled);
  return {
    items: [...approvals, ...questions],
    approvals,
    questions,
    counts: { approvals: approvals.length, questions: questions.length, total: approvals.length + questions.length },
  };
}

function settle(db, id, action) {
  db.prepare("INSERT OR REPLACE INTO inbox_settled (id, action, settled_at) VALUES (?, ?, ?)").run(id, action, Date.now());
}

function resolveEntity(db, id, action) {
  const row = db.prepare("SELECT * FROM entities WHERE id = ? AND status = 'suggested'").get(id);
  if (!row) return;
  if (action === "approve") db.prepare("UPDATE entities SET status = 'active', confirmed = 1, updated_at = ? WHERE id = ?").run(Date.now(), id);
  else if (action === "dismiss") db.prepare("UPDATE entities SET status = 'deleted', updated_at = ? WHERE id = ?").run(Date.now(), id);
}

function resolveMerge(db, itemId, survivorId, loserId, action) {
  if (action === "approve") {
    const survivor = db.prepare("SELECT * FROM entities WHERE id = ? AND status != 'deleted'").get(survivorId);
    const loser = db.prepare("SELECT * FROM entities WHERE id = ? AND status != 'deleted'").get(loserId);
    if (survivor && loser) mergeEntities(db, survivor, loser, "");
  } else if (action === "dismiss") {
    settle(db, itemId, action);
  }
}

export function inboxResolve(params, context) {
  const id = typeof params?.id === "string" ? params.id : "";
  const action = typeof params?.action === "string" ? params.action : "dismiss";
  const entity = /^entity:(\d+)$/.exec(id);
  const merge = /^merge:(\d+):(\d+)$/.exec(id);
  if (entity) resolveEntity(context.db, Number(entity[1]), action);
  else if (merge) resolveMerge(context.db, id, Number(merge[1]), Number(merge[2]), action);
  else if (id.startsWith("aboutme:")) settle(context.db, id, action);
  else if (id.startsWith(ITEM_PREFIX)) settleSuggestion(context.db, id, action);
  return inboxList({}, context);
}

export const routes = { inbox_list: inboxList, inbox_resolve: inboxResolve };

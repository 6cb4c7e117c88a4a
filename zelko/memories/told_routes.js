// Memories the user tells Tavro in their own words, and memories the user
// takes back by id. A told memory has no note behind it, so no build over
// the notes replaces or removes it; a memory taken back goes with the
// decision recorded, so its note never gives it again.
import { actorOf, recordAudit } from "../account/audit_store.js";
import { forgetMemory } from "./decisions.js";
import { addMemory } from "./store.js";

const TOLD_TITLE = "You told Tavro";

function remember(params, { db }, now = Date.now()) {
  const ids = db.transaction(() => params.items.map((item) => addMemory(db, {
    text: item.text.trim(),
    kind: item.kind?.trim() || "fact",
    sourceTitle: item.sourceTitle?.trim() || TOLD_TITLE,
    confidence: typeof item.confidence === "number" ? item.confidence : null,
    extractor: "user",
  }, now)))();
  return { saved: ids.length, ids };
}

function forget(params, context, now = Date.now()) {
  const { db } = context;
  const forgotten = db.transaction(() => [...new Set(params.ids)].reduce((sum, id) => sum + forgetMemory(db, id, now), 0))();
  if (forgotten > 0) {
    recordAudit(db, {
      action: "memory.forget", targetType: "memory", targetLabel: `${forgotten} ${forgotten === 1 ? "memory" : "memories"}`,
      ...actorOf(context), detail: { memories: forgotten, files: 0 },
    }, now);
  }
  return { forgotten };
}

export const routes = {
  memories_remember: (params, context) => remember(params, context),
  memories_forget: (params, context) => forget(params, context),
};

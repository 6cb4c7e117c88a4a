// The user's own items of one category that can still be shared: read from
// the source of that category, without what the user already shares. A
// source that could not be read answers null, so the dialog says so instead
// of claiming everything is shared.
import { api } from "../api/apiObject";
import type { Answer } from "../api/commandCall";
import { categoryOf, type ShareCategoryKey } from "./shareModel";
import { formatCount } from "./teamAnswers";

export type Candidate = { key: string; name: string; description?: string };

const text = (value: unknown): string => (typeof value === "string" ? value : value === undefined || value === null ? "" : String(value));

function readable(answer: Answer, member: string): Record<string, unknown>[] | null {
  if (!answer || typeof answer !== "object" || answer.ok === false || answer.unavailable) return null;
  return Array.isArray(answer[member]) ? answer[member] : [];
}

async function fromSource(category: ShareCategoryKey, force: boolean): Promise<Candidate[] | null> {
  switch (category) {
    case "entity": {
      const list = readable(await api.teamEntityCandidates(), "entities");
      return list && list.map((e) => {
        const count = Number(e.memoryCount) || 0;
        const type = text(e.type);
        return {
          key: text(e.key), name: text(e.name),
          description: `${formatCount(count)}${count === 1 ? " memory" : " memories"}${type && type !== "other" ? ` · ${type}` : ""}`,
        };
      });
    }
    case "skill": {
      const list = readable(await api.teamSkillCandidates(force), "skills");
      return list && list.map((s) => ({ key: text(s.key), name: text(s.name), description: text(s.description) || undefined }));
    }
    case "mcp": {
      const list = readable(await api.claudeMcpList(), "servers");
      return list && list.map((s) => {
        const key = text(s.name) || text(s.key);
        return { key, name: key, description: text(s.command) || text(s.url) || undefined };
      });
    }
    default: {
      const type = categoryOf(category).claudemodeType;
      const list = readable(await api.claudemodeInventory(false), "artifactList");
      return list && list.filter((a) => a.type === type).map((a) => {
        const key = text(a.name) || text(a.id);
        return { key, name: key, description: text(a.description) || undefined };
      });
    }
  }
}

export async function loadCandidates(category: ShareCategoryKey, ownKeys: readonly string[], ownNames: readonly string[],
  forceRescan: boolean): Promise<Candidate[] | null> {
  try {
    if (forceRescan) await api.claudemodeInventory(true).catch(() => null);
    const list = await fromSource(category, forceRescan);
    if (list === null) return null;
    const keys = new Set(ownKeys);
    const names = new Set(ownNames);
    return list.filter((c) => c.key !== "" && !keys.has(c.key) && !names.has(c.name.trim().toLowerCase()));
  } catch {
    return null;
  }
}

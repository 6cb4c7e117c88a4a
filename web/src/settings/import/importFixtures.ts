// The Import bots routes' answers as our server gives them, each whole: a
// check names the members it is about, the rest are those of a plain entry.
type Members = Record<string, unknown>;

/** A found item of a local scan or of a pasted Grok Bot reply. */
export const foundItem = (item: Members & { id: string; name: string }) => ({
  kind: "agent", exists: false, fresh: false, secrets: 0, secret_kinds: {}, role: "", origin: "~/.claude/agents",
  memory: 0, routines: 0, preview: "", chars: 0, extra_files: 0, ...item,
});

/** The bots an import made, by name. */
export const made = (...names: string[]) => names.map((name, i) => ({ id: `bot-${i + 1}`, name }));

/** A routine an import made: always switched off. */
export const routineMade = (id: string, name: string, when: string) => ({ id, name, when, enabled: false });

/** What an import made: no bot, no skip, no memory line and no routine unless named. */
export const importResult = (over: Members = {}) => ({ created: [], skipped: [], rules: 0, routines: [], ...over });

/** The skip of a bot that is already here. */
export const alreadyHere = (name: string, id?: string) => ({ ...(id ? { id } : {}), name, reason: "already_in_tavro" });

/** A routine of a plan: the server lists only the ones whose schedule it understood. */
export const planRoutine = (name: string, saidAs: string) => ({
  name, understood: true, said_as: saidAs, what: `Do ${name}`, rrule: "FREQ=DAILY", when: saidAs,
});

/** The preview of a reply that could be read: a structured plan unless `over` says otherwise. */
export const planPreview = (plan: Members = {}, over: Members = {}) => ({
  ok: true, error: null, structured: true, warnings: [],
  plan: { instructions: "", skills: [], memory: [], routines: [], ...plan }, ...over,
});

/** The preview of a reply the server could not read. */
export const refusedPreview = (error = "That reply is too short to read.") => ({ ok: false, error, structured: false, warnings: [], plan: null });

/** The preview of a pasted Grok Bot reply. */
export const agentsPreview = (agents: ReturnType<typeof foundItem>[], over: Members = {}) => ({
  ok: true, error: null, agents, missing: [], warnings: [], ...over,
});

export const NO_AGENTS = "No agents were found in that reply. Paste the whole reply, with its JSON block.";
export const refusedAgents = (error = NO_AGENTS) => ({ ok: false, error, agents: [], missing: [], warnings: [] });

const APPS = {
  claude: { name: "Claude Code", kind: "claude_code", plan: "Claude", engine: "claude_code" },
  codex: { name: "Codex", kind: "codex", plan: "ChatGPT", engine: "codex" },
};

/** Whether the one-click import's app is on this computer. */
export const aiReady = (source: keyof typeof APPS, available = true) => ({ available, ...APPS[source] });

/** The one-click import's state: idle unless `over` says otherwise. */
export const aiState = (over: Members = {}) => ({
  state: "idle", message: null, signin: null, text: null, preview: null, default_name: null, ...over,
});

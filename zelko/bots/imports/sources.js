// What each app keeps on this computer, read as it lies under the home
// folder. Each source answers entries: a skill or an agent with its
// instructions, the memory lines and scheduled jobs that come with it, and
// where it was found. Reading only; the app's files are never written.
import path from "node:path";
import { frontMatter } from "../../agents/claude_inventory.js";
import { exists } from "../../agents/config_files.js";
import { countFiles, filesEnding, readBounded, subFolders } from "./files.js";
import { NAME_MAX } from "./plan.js";

const MAX_MEMORY_LINES = 100;
const MAX_LINE = 500;
const FRESH_CHARS = 20;
const OUR_BLOCK = /<!-- tavro:begin -->[\s\S]*?<!-- tavro:end -->/g;

// The text after a leading front matter block.
export function bodyOf(text) {
  return String(text ?? "").replace(/^---\r?\n[\s\S]*?\r?\n---\r?\n?/, "").trim();
}

function firstLine(text) {
  return (
    bodyOf(text)
      .split(/\r?\n/)
      .map((line) => line.replace(/^#+\s*/, "").trim())
      .find(Boolean) ?? ""
  ).slice(0, 120);
}

// The lines of a memory file: its entries, without headings, our own
// instruction block or list marks.
export function memoryLines(text) {
  if (!text) return [];
  return text
    .replace(OUR_BLOCK, "")
    .split(/\r?\n|§/)
    .map((line) => line.trim())
    .filter((line) => line && !line.startsWith("#") && !line.startsWith("```") && !/^-{3,}$/.test(line))
    .map((line) => line.replace(/^([-*+]|\d+[.)])\s+/, "").slice(0, MAX_LINE))
    .filter(Boolean)
    .slice(0, MAX_MEMORY_LINES);
}

async function memoryOf(files) {
  const lines = [];
  for (const file of files) lines.push(...memoryLines(await readBounded(file)));
  return lines.slice(0, MAX_MEMORY_LINES);
}

function entry({ id, name, kind, text, origin, memory = [], extra = 0, tools = "", routines = [] }) {
  const fields = frontMatter(text ?? "") ?? {};
  const body = bodyOf(text);
  const limits = tools || fields.tools || "";
  const instructions = limits ? `${body}\n\nTools it may use: ${limits}` : body;
  return {
    id,
    name: String(fields.name || name).slice(0, NAME_MAX),
    kind,
    role: String(fields.description || firstLine(text)).slice(0, 120),
    origin,
    instructions,
    memory,
    routines,
    extra_files: extra,
    fresh: body.replace(/\s+/g, "").length < FRESH_CHARS,
  };
}

// Skills: <folder>/<name>/SKILL.md, also one level of category folders.
async function skillsIn(folder, idPrefix, origin, depth = 2) {
  const found = [];
  for (const dir of await subFolders(folder)) {
    const file = path.join(dir, "SKILL.md");
    const text = await readBounded(file);
    if (text === null) {
      if (depth > 1) found.push(...(await skillsIn(dir, `${idPrefix}${path.basename(dir)}:`, origin, depth - 1)));
      continue;
    }
    const name = path.basename(dir);
    found.push(
      entry({ id: `${idPrefix}${name}`, name, kind: "skill", text, origin: `${origin}/${name}`, extra: await countFiles(dir, file) }),
    );
  }
  return found;
}

async function agentFiles(folder, idPrefix, origin, memory) {
  const found = [];
  for (const file of await filesEnding(folder, ".md")) {
    const text = await readBounded(file);
    if (text === null) continue;
    const name = path.basename(file, ".md");
    found.push(entry({ id: `${idPrefix}${name}`, name, kind: "agent", text, origin: `${origin}/${name}.md`, memory }));
  }
  return found;
}

async function claude(home, projects) {
  const root = path.join(home, ".claude");
  const memory = await memoryOf([path.join(root, "CLAUDE.md")]);
  const found = [
    ...(await skillsIn(path.join(root, "skills"), "claude:skill:", "~/.claude/skills")).map((e) => ({ ...e, memory })),
    ...(await agentFiles(path.join(root, "agents"), "claude:agent:", "~/.claude/agents", memory)),
  ];
  for (const project of projects) {
    const name = path.basename(project);
    const own = await memoryOf([path.join(project, "CLAUDE.md"), path.join(project, ".claude", "CLAUDE.md")]);
    const both = [...own, ...memory].slice(0, MAX_MEMORY_LINES);
    const prefix = `claude:project:${project}:`;
    const skills = await skillsIn(path.join(project, ".claude", "skills"), `${prefix}skill:`, `Project ${name}`);
    found.push(...skills.map((e) => ({ ...e, memory: both })));
    found.push(...(await agentFiles(path.join(project, ".claude", "agents"), `${prefix}agent:`, `Project ${name}`, both)));
  }
  return found;
}

async function codex(home) {
  const root = path.join(home, ".codex");
  const found = await skillsIn(path.join(root, "skills"), "codex:skill:", "~/.codex/skills");
  const agents = await readBounded(path.join(root, "AGENTS.md"));
  if (agents !== null)
    found.push(entry({ id: "codex:agent:AGENTS", name: "Codex", kind: "agent", text: agents, origin: "~/.codex/AGENTS.md" }));
  return found;
}

// Scheduled jobs as both agent apps keep them: a list (or { jobs }) of
// { name, agentId, schedule (a cron line or { expr }), prompt or message }.
export function jobsOf(text) {
  let value;
  try {
    value = JSON.parse(text ?? "");
  } catch {
    return [];
  }
  const list = Array.isArray(value) ? value : Array.isArray(value?.jobs) ? value.jobs : [];
  return list
    .filter((job) => job && typeof job === "object")
    .slice(0, MAX_MEMORY_LINES)
    .map((job) => {
      const schedule = job.schedule && typeof job.schedule === "object" ? (job.schedule.expr ?? job.schedule.cron) : (job.schedule ?? job.cron);
      const what = job.prompt ?? job.message ?? job.payload?.message ?? job.payload?.text ?? "";
      return {
        name: String(job.name ?? what ?? "Routine").slice(0, 80),
        what: String(what),
        schedule: typeof schedule === "string" ? schedule : "",
        agent: String(job.agentId ?? job.agent ?? "main"),
      };
    })
    .filter((job) => job.what.trim());
}

// The agents of an agent app: the main one and the named others, each with
// its instruction files, memory files and jobs.
async function agentApp(home, { id, title, root, agents, instructions, memory, skills }) {
  const jobs = jobsOf(await readBounded(path.join(home, root, "cron", "jobs.json")));
  const found = [];
  for (const agent of await agents(path.join(home, root))) {
    const parts = [];
    for (const name of instructions) {
      const text = await readBounded(path.join(agent.dir, name));
      if (text !== null && bodyOf(text)) parts.push(bodyOf(text));
    }
    if (parts.length === 0) continue;
    const memoryFiles = [...memory.map((m) => path.join(agent.dir, m)), ...(await filesEnding(path.join(agent.dir, "memory"), ".md"))];
    found.push(
      entry({
        id: `${id}:agent:${agent.id}`,
        name: agent.id === "main" ? title : agent.id,
        kind: "agent",
        text: parts.join("\n\n"),
        origin: agent.origin,
        memory: await memoryOf(memoryFiles),
        routines: jobs.filter((job) => job.agent === agent.id),
      }),
    );
  }
  for (const folder of skills)
    found.push(...(await skillsIn(path.join(home, root, folder), `${id}:skill:`, `~/${root}/${folder}`)));
  return found;
}

const HERMES = {
  id: "hermes",
  title: "Hermes",
  root: ".hermes",
  instructions: ["SOUL.md"],
  memory: ["memories/MEMORY.md", "memories/USER.md"],
  skills: ["skills"],
  agents: async (root) => [
    { id: "main", dir: root, origin: "~/.hermes" },
    ...(await subFolders(path.join(root, "profiles"))).map((dir) => ({
      id: path.basename(dir),
      dir,
      origin: `Hermes profile ${path.basename(dir)}`,
    })),
  ],
};

const OPENCLAW = {
  id: "openclaw",
  title: "OpenClaw",
  root: ".openclaw",
  instructions: ["AGENTS.md", "SOUL.md"],
  memory: ["MEMORY.md"],
  skills: ["skills", "workspace/skills"],
  agents: async (root) => [
    { id: "main", dir: path.join(root, "workspace"), origin: "~/.openclaw/workspace" },
    ...(await subFolders(root))
      .filter((dir) => /^workspace-[\w-]+$/.test(path.basename(dir)))
      .map((dir) => {
        const id = path.basename(dir).slice("workspace-".length);
        return { id, dir, origin: `OpenClaw agent ${id}` };
      }),
  ],
};

export const LOCAL_SOURCES = {
  claude: (home, projects) => claude(home, projects),
  codex: (home) => codex(home),
  hermes: (home) => agentApp(home, HERMES),
  openclaw: (home) => agentApp(home, OPENCLAW),
};

// Grok Bot's agents, from the folder the app keeps them in: one .json
// ({ id, name, role or description, instructions }) or .md (front matter
// and instructions) file each.
const GROK_BOT_HOME = path.join(".config", "Grok Bot");
export const GROK_BOT_FOLDER = path.join(GROK_BOT_HOME, "agents");

// Each agent app counts as on this computer when its own folder is there.
export async function agentAppsFound(home) {
  const folders = { grok_bot: GROK_BOT_HOME, hermes: HERMES.root, openclaw: OPENCLAW.root };
  const found = await Promise.all(Object.entries(folders).map(async ([app, folder]) => [app, { installed: await exists(path.join(home, folder)) }]));
  return Object.fromEntries(found);
}

export async function grokBotAgents(home) {
  const folder = path.join(home, GROK_BOT_FOLDER);
  const found = [];
  for (const file of [...(await filesEnding(folder, ".json")), ...(await filesEnding(folder, ".md"))]) {
    const text = await readBounded(file);
    if (text === null) continue;
    const base = path.basename(file).replace(/\.(json|md)$/, "");
    let fields;
    if (file.endsWith(".json")) {
      try {
        fields = JSON.parse(text);
      } catch {
        continue;
      }
      if (!fields || typeof fields !== "object") continue;
    } else fields = { ...(frontMatter(text) ?? {}), instructions: bodyOf(text) };
    const grokId = String(fields.id ?? base);
    const instructions = String(fields.instructions ?? fields.prompt ?? "");
    found.push({
      ...entry({ id: `grok_bot:${grokId}`, name: String(fields.name ?? base), kind: "agent", text: instructions, origin: "Grok Bot" }),
      role: String(fields.role ?? fields.description ?? firstLine(instructions)).slice(0, 120),
      grok_id: grokId,
    });
  }
  return found;
}

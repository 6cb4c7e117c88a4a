// The fixes the Claude setup screen recommends, drawn from the findings,
// biggest wins first. Each is a prompt for Claude Code naming the files, so
// nothing changes until the user runs it there; the plugin switch, the one
// change Tavro makes itself, keeps a copy of settings.json first and is
// undone by switching the plugins on again.
const HEAVY_DESCRIPTION_TOKENS = 100;

const fileList = (artifacts) => artifacts.filter((a) => a.path).map((a) => ({ name: a.name, path: a.path }));
const named = (files) => files.map((f) => f.path).join(", ");

// Descriptions of agents, skills and commands go into every session.
export function heavyDescriptions(artifacts) {
  const heavy = artifacts.filter((a) => ["agent", "skill", "command"].includes(a.type) && (a.descTokensEst ?? 0) > HEAVY_DESCRIPTION_TOKENS);
  if (heavy.length === 0) return [];
  const tokens = heavy.reduce((sum, a) => sum + a.descTokensEst, 0);
  return [{
    key: "heavy-descriptions", kind: "heavy-descriptions", severity: "low", summary: `${heavy.length} long ${heavy.length === 1 ? "description" : "descriptions"}`,
    detail: `Descriptions are loaded into every session; these add about ${tokens} tokens.`, tokensEst: tokens, artifacts: heavy,
  }];
}

const FIXES = {
  broken: (f) => ({
    title: `Repair ${f.artifacts[0]?.name ?? "a broken item"}`,
    prompt: (files) => `In my Claude Code setup, ${named(files)} does not load (${f.detail}). Give it front matter with a name and a one-line description, and change nothing else.`,
  }),
  shadowed: (f) => ({
    title: `Keep one copy of ${f.artifacts[0]?.name ?? "an item"}`,
    prompt: (files) => `In my Claude Code setup these files define the same item and only the first one loads: ${named(files)}. Show me what the others hold that the first lacks, and remove them only after I agree.`,
  }),
  bloat: () => ({
    title: "Shorten your memory files",
    prompt: (files) => `My Claude Code memory files are loaded into every session and are long: ${named(files)}. Propose a shorter version of each that keeps every rule I rely on, and change them only after I agree.`,
  }),
  "heavy-descriptions": () => ({
    title: "Shorten long descriptions",
    prompt: (files) => `These Claude Code items have long descriptions, which are loaded into every session: ${named(files)}. Propose a one-line description for each, and change them only after I agree.`,
  }),
};

export function actionsOf(findings) {
  return findings
    .filter((f) => FIXES[f.kind])
    .map((f) => {
      const fix = FIXES[f.kind](f);
      const files = fileList(f.artifacts ?? []);
      const tokens = f.tokensEst ?? (f.artifacts ?? []).reduce((sum, a) => sum + (a.alwaysLoaded ? a.tokensEst ?? 0 : a.descTokensEst ?? 0), 0);
      return {
        id: f.key, findingKind: f.kind, severity: f.severity, title: fix.title, why: f.detail, tokens, fix: "prompt",
        prompt: fix.prompt(files), files,
      };
    })
    .sort((a, b) => b.tokens - a.tokens);
}

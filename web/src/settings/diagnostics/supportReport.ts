// The plain-text report for support, written from the facts the page holds
// and cleaned as a whole before anyone sees it.
import { cleanText } from "./cleanText";
import {
  type AccountsList, type AgentsFacts, type CloudFacts, type LocalFacts, accountLine, appState, cloudWords, reportTime,
  searchPathWords, sizeText, systemName,
} from "./diagnosticsFacts";

export type ReportFacts = {
  version: string;
  local: LocalFacts | null;
  localError: string | null;
  agents: AgentsFacts | null;
  agentsError: string | null;
  cloud: CloudFacts | null;
  accounts: AccountsList;
};

function appLines({ version, local, localError }: ReportFacts): string[] {
  const z = local?.zelko;
  const engine = z?.ok
    ? `running, Node ${z.node ?? "?"}, up ${Math.round((z.uptime_s ?? 0) / 60)} min, ${z.memory_mb ?? "?"} MB`
    : `not answering${localError ? ` (${localError})` : ""}`;
  return [
    "App",
    `  Tavro: ${version || "unknown"}`,
    `  OS: ${systemName(z?.platform, z?.os_release)}, ${z?.arch || "unknown architecture"}`,
    `  Local engine: ${engine}`,
  ];
}

function agentLines({ agents, agentsError, accounts }: ReportFacts): string[] {
  const apps = agents?.agents ?? [];
  if (apps.length === 0) return ["AI apps", agentsError ? `  Could not check: ${agentsError}` : "  Not checked"];
  const lines = ["AI apps"];
  for (const app of apps) {
    const account = accountLine(app, accounts);
    lines.push(`  ${app.name ?? app.engine ?? "?"}: ${appState(app.state).words}${app.version ? `, version ${app.version}` : ""}${account ? `, ${account}` : ""}`);
    if (app.path) lines.push(`    Path: ${app.path}${app.source ? ` (found via ${app.source})` : ""}`);
    if (app.state === "ready" || app.state === "not_found") continue;
    if (app.reason) lines.push(`    Problem: ${app.reason}`);
    if (app.detail && !(app.reason ?? "").includes(app.detail)) lines.push(`    Error: ${app.detail}`);
    if (app.fix?.label) lines.push(`    Fix: ${app.fix.label}${app.fix.command ? ` (${app.fix.command})` : ""}`);
  }
  return lines;
}

function pathLines({ local, agents }: ReportFacts): string[] {
  const path = local?.path ?? agents?.path;
  const lines = ["Search path", `  Source: ${searchPathWords(path).words}${typeof path?.ms === "number" ? `, read in ${path.ms} ms` : ""}`];
  if (path?.added?.length) lines.push(`  Extra folders from the shell: ${path.added.length}`);
  return lines;
}

function failureLines({ local }: ReportFacts): string[] {
  const failures = local?.failures ?? [];
  if (failures.length === 0) return ["Recent run problems (newest first)", "  None"];
  return [
    "Recent run problems (newest first)",
    ...failures.map((f) => `  ${reportTime(f.at)}  ${f.bot ?? "?"}${f.ai ? ` (${f.ai})` : ""}: ${f.words ?? ""} [${f.code ?? ""}]`),
  ];
}

function dataLines({ local }: ReportFacts): string[] {
  const data = local?.data;
  const size = data?.db_found ? sizeText(data.db_bytes ?? 0) : "not created yet";
  return [
    "Data",
    `  Data folder: ${data?.data_folder ?? "unknown"}`,
    `  Bots folder: ${data?.bots_folder ?? "unknown"}`,
    `  Database: ${data?.db_file ?? "unknown"}, ${size}`,
  ];
}

export function supportReport(facts: ReportFacts, now: number): string {
  const lines = [
    "Tavro diagnostics", `Made: ${reportTime(now)}`, "",
    ...appLines(facts), "",
    ...agentLines(facts), "",
    ...pathLines(facts), "",
    ...failureLines(facts), "",
    ...dataLines(facts), "",
    "Tavro cloud", `  ${cloudWords(facts.cloud).words}`,
  ];
  return cleanText(lines.join("\n"), facts.local?.home);
}

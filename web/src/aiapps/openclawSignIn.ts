// The OpenClaw browser sign-in as the AI apps screen runs it, and its manual
// route: the WSL commands that register the cloud MCP endpoint by hand.
import { teamServerBase } from "../api/pageSettings";

export type PendingSignIn = { appId: string; authUrl: string; state: string | null; busy: boolean; error: string | null };
export type CallbackPayload = { code?: unknown; state?: unknown };

const DISTRO = "OpenClawGateway";
export const MISMATCH_TEXT = "That approval didn't match this sign-in. Click Connect to try again.";
export const OPENCLAW_HINT = `Connects to your cloud-synced Tavro memories, not your local notes, so turn on cloud sync first (Settings -> AI access) or this will have nothing to show. Assumes OpenClaw's default WSL setup (distro "${DISTRO}"); using a different one, swap the name in all three lines (run "wsl -l -v" to check).`;

export function openclawWslCommands(base = teamServerBase()): string {
  const wsl = `wsl -d ${DISTRO} -- openclaw mcp`;
  return [
    "# 1) Register Tavro's cloud MCP server with OpenClaw",
    `${wsl} add tavro --url ${base}/mcp --transport streamable-http --auth oauth --oauth-scope mcp`,
    "",
    "# 2) Start sign-in: this prints a link, open it in your browser and approve",
    `${wsl} login tavro`,
    "",
    "# 3) The approval page will fail to load after you approve (that's expected), but its address",
    "#    bar will contain a code. Copy it, then finish here:",
    `${wsl} login tavro --code PASTE_CODE_HERE`,
  ].join("\n");
}

export function stateOf(authUrl: string): string | null {
  try {
    return new URL(authUrl).searchParams.get("state");
  } catch {
    return null;
  }
}

const trimmed = (value: unknown) => (typeof value === "string" ? value.trim() : "");

// What one callback means for the pending sign-in: ignore it, show the
// mismatch, or finish with the code (and the state, for the server to check).
export type CallbackStep = { kind: "ignore" } | { kind: "mismatch" } | { kind: "finish"; code: string; state: string | null };

export function callbackStep(pending: PendingSignIn | null, payload: CallbackPayload | null | undefined): CallbackStep {
  const code = trimmed(payload?.code);
  const state = trimmed(payload?.state);
  if (code === "" || !pending || pending.appId !== "openclaw") return { kind: "ignore" };
  if (pending.state && state !== "" && pending.state !== state) return { kind: "mismatch" };
  return { kind: "finish", code, state: state === "" ? null : state };
}

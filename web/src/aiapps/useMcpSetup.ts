// The MCP server entry offered to AI apps, read once; until it answers (or
// when it fails) the setup has no entry yet.
import { useEffect, useState } from "react";
import { api } from "../api";

export type McpSetupEntry = { config: unknown; configText: string; instructions: string };
type Reply = { config?: unknown; configText?: unknown; instructions?: unknown } | null;

const text = (value: unknown) => (typeof value === "string" ? value : "");

export function useMcpSetup(): McpSetupEntry {
  const [setup, setSetup] = useState<McpSetupEntry>({ config: null, configText: "", instructions: "" });
  useEffect(() => {
    let alive = true;
    void Promise.resolve(api.claudeModeConfig()).then((reply: Reply) => {
      if (alive) setSetup({ config: reply?.config ?? null, configText: text(reply?.configText), instructions: text(reply?.instructions) });
    }, () => {});
    return () => { alive = false; };
  }, []);
  return setup;
}

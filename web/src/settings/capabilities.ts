// What the settings learn from the shell: the session's team and role for
// the account and team pages, and whether Outlook drafts are on (our
// server's Outlook status), read again after a sign-in or sign-out.
import { useCallback, useEffect, useState } from "react";
import type { BotsCall } from "../api/commandCall";
import { readSession, type SessionState } from "../api/teamSession";

export type Capabilities = { team?: string | null; role?: string | null; flags?: { outlookMode?: string } } | null;

export function capabilitiesOf(session: SessionState, outlook: unknown): Capabilities {
  const me = session === "unknown" || session === null ? undefined : session.me;
  const available = typeof outlook === "object" && outlook !== null && (outlook as { available?: unknown }).available === true;
  return { team: me?.team?.name ?? null, role: me?.role ?? null, flags: { outlookMode: available ? "enabled" : "off" } };
}

export function useCapabilities(call: BotsCall): { caps: Capabilities; refreshCaps: () => void } {
  const [caps, setCaps] = useState<Capabilities>(null);
  const [reads, setReads] = useState(0);
  useEffect(() => {
    let gone = false;
    Promise.all([readSession(), call("bots_outlook_status").catch(() => null)])
      .then(([session, outlook]) => !gone && setCaps(capabilitiesOf(session, outlook)));
    return () => {
      gone = true;
    };
  }, [call, reads]);
  const refreshCaps = useCallback(() => setReads((n) => n + 1), []);
  return { caps, refreshCaps };
}

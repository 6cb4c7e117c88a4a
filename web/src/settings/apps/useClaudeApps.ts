// The apps the bots can use through Claude, as both the apps page and the
// Apps dialog show them: loaded once at mount, asked again fresh on request,
// and looked at again when the user comes back from connecting one in the
// browser. Only the answer to the latest request is shown.
import { useCallback, useEffect, useRef, useState } from "react";
import { api } from "../../api";
import type { BotsCall } from "../../api/commandCall";
import { CLAUDE_CONNECTORS_URL, type ClaudeApps, claudeAppsOf } from "./appsText";

const messageOf = (e: unknown) => (e instanceof Error && e.message ? e.message : "Something went wrong.");

export function useClaudeApps(call: BotsCall, open: (url: string) => Promise<unknown> = (url) => Promise.resolve(api.openExternal(url))) {
  const [apps, setApps] = useState<ClaudeApps | null>(null);
  const [waiting, setWaiting] = useState(false);
  const [answered, setAnswered] = useState(false);
  const latest = useRef(0);

  const load = useCallback((fresh: boolean) => {
    const asked = ++latest.current;
    if (fresh) setApps(null);
    call("bots_connectors", { fresh }).then(
      (answer) => asked === latest.current && setApps(claudeAppsOf(answer)),
      (e) => asked === latest.current && setApps({ servers: [], error: messageOf(e) }),
    ).finally(() => asked === latest.current && setAnswered(true));
  }, [call]);

  useEffect(() => {
    load(false);
    return () => {
      latest.current += 1;
    };
  }, [load]);

  useEffect(() => {
    if (!waiting) return;
    const back = () => {
      setWaiting(false);
      load(true);
    };
    window.addEventListener("focus", back);
    return () => window.removeEventListener("focus", back);
  }, [waiting, load]);

  const connectInBrowser = () => {
    setWaiting(true);
    open(CLAUDE_CONNECTORS_URL).catch(() => setWaiting(false));
  };

  return { apps, answered, waiting, reload: load, connectInBrowser };
}

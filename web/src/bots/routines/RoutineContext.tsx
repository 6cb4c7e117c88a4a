// A routine's own context: an extra brief, the connected apps it may use and
// the folder it works in, each left empty to use what its bot has.
import { useEffect, useState } from "react";
import { chooseFolder } from "../../api/windowControls";
import type { BotsCall } from "../../api/commandCall";
import type { Bot } from "../data/useBotsData";
import type { Routine } from "./routinesModel";

const OWN_SERVER = "tavro";

function ownApps(routine: Routine): string[] {
  return Array.isArray(routine.apps) ? routine.apps.filter((a) => typeof a === "string") : [];
}

export function hasOwnContext(routine: Routine): boolean {
  return Boolean(routine.brief?.trim() || routine.folder?.trim() || ownApps(routine).length);
}

/** The apps a routine can pick from: every connected one but our own server, within the bot's list when it keeps one. */
export function offeredApps(servers: { name?: unknown }[], botApps: unknown): string[] {
  const names = servers.map((s) => s.name).filter((n): n is string => typeof n === "string" && n !== OWN_SERVER);
  return Array.isArray(botApps) ? names.filter((n) => botApps.includes(n)) : names;
}

const sameSet = (a: string[], b: string[]) => a.length === b.length && a.every((x) => b.includes(x));

export function RoutineContext({ call, routine, bot, reload }: { call: BotsCall; routine: Routine; bot: Bot | null; reload: () => void }) {
  const [open, setOpen] = useState(() => hasOwnContext(routine));
  const [apps, setApps] = useState<string[] | null>(null);
  const [brief, setBrief] = useState(routine.brief ?? "");
  const [folder, setFolder] = useState(routine.folder ?? "");
  const [picked, setPicked] = useState(() => ownApps(routine));
  const [busy, setBusy] = useState(false);
  const [outcome, setOutcome] = useState("");
  const botName = bot?.name ?? "its bot";

  useEffect(() => {
    if (!open || apps !== null) return;
    let gone = false;
    call("bots_connectors").then(
      (a) => !gone && setApps(offeredApps(Array.isArray(a?.servers) ? a.servers : [], bot?.apps)),
      () => !gone && setApps([]),
    );
    return () => {
      gone = true;
    };
  }, [open, apps, call, bot?.apps]);

  const changed = brief !== (routine.brief ?? "") || folder !== (routine.folder ?? "") || !sameSet(picked, ownApps(routine));
  const save = async () => {
    setBusy(true);
    setOutcome("");
    try {
      await call("bots_job_save", {
        job: { id: routine.id, bot_id: routine.bot_id, brief, apps: picked.length ? picked : null, folder: folder.trim() },
      });
      setOutcome("Saved. The next run uses it.");
    } catch {
      setOutcome("Could not save.");
    }
    setBusy(false);
    reload();
  };
  const choose = async () => {
    const chosen = await chooseFolder("Folder").catch(() => null);
    if (chosen) setFolder(chosen);
  };

  return (
    <section className="r-context">
      <button type="button" className="r-context-head" aria-expanded={open} onClick={() => setOpen((o) => !o)}>
        <b>Own context</b>{" "}
        <small>{hasOwnContext(routine) ? "This routine has its own brief, apps or folder." : `Uses ${botName}'s defaults.`}</small>
      </button>
      {open && (
        <div className="r-context-body">
          <label>Brief
            <textarea rows={4} value={brief} placeholder="Extra instructions just for this routine. Markdown is fine."
              onChange={(e) => setBrief(e.target.value)} />
          </label>
          <fieldset>
            <legend>Apps</legend>
            {apps === null ? <p>Looking at your apps…</p> : apps.length === 0 ? <p>No connected apps.</p> : apps.map((name) => (
              <label key={name} className="r-app">
                <input type="checkbox" checked={picked.includes(name)}
                  onChange={(e) => setPicked((p) => (e.target.checked ? [...p, name] : p.filter((x) => x !== name)))} />
                {name}
              </label>
            ))}
            <small>{picked.length ? `Only these ${picked.length} for this routine.` : `None picked: every app ${botName} may use.`}</small>
          </fieldset>
          <label>Folder
            <span className="r-folder">
              <input value={folder} placeholder={bot?.folder || "~/Documents/project"} onChange={(e) => setFolder(e.target.value)} />
              <button type="button" className="btn" onClick={() => void choose()}>Choose</button>
            </span>
          </label>
          <button type="button" className="btn primary" disabled={!changed || busy} onClick={() => void save()}>
            {busy ? "Saving…" : "Save"}
          </button>
          {outcome && <p role="status">{outcome}</p>}
        </div>
      )}
    </section>
  );
}

// Bots from an app whose setup lies on this computer: our server scans its
// folders (and, for Claude Code, any project folders the user names), the
// user ticks what comes in, and each run is followed by a fresh scan.
import { useEffect, useRef, useState } from "react";
import { AiImport } from "./AiImport";
import { FoundRow } from "./FoundRow";
import {
  type FlowHost, type FoundItem, localAddHint, localRunText, messageOf, readItems, readResult, scannedFolders, secretsFoundText,
} from "./importText";
import { useWork } from "./useWork";

type Scan = { loading: boolean; failed: boolean; items: FoundItem[]; secrets: number };
const preselected = (items: FoundItem[]) => items.filter((i) => !i.exists && !i.fresh).map((i) => i.id);

export function LocalScanFlow({ source, host }: { source: string; host: FlowHost }) {
  const { call, say, showRoutines, onDone } = host;
  const { alive, busy, work } = useWork(say);
  const [projects, setProjects] = useState<string[]>([]);
  const [field, setField] = useState("");
  const [scan, setScan] = useState<Scan>({ loading: true, failed: false, items: [], secrets: 0 });
  const [ticked, setTicked] = useState<string[]>([]);
  const latest = useRef(0);

  const look = async (list: string[]) => {
    const mine = ++latest.current;
    setScan((s) => ({ ...s, loading: true }));
    try {
      const answer = await call("bots_importfrom_scan", { source, projects: list });
      if (!alive.current || mine !== latest.current) return;
      const items = readItems(answer);
      const secrets = (answer as { secrets?: unknown } | null)?.secrets;
      setScan({ loading: false, failed: false, items, secrets: typeof secrets === "number" ? secrets : 0 });
      setTicked(preselected(items));
    } catch (e) {
      if (!alive.current || mine !== latest.current) return;
      setScan({ loading: false, failed: true, items: [], secrets: 0 });
      setTicked([]);
      say(messageOf(e, "Could not look."));
    }
  };

  useEffect(() => {
    setProjects([]);
    setField("");
    void look([]);
  }, [source, call]);

  const lookInside = () => {
    const path = field.trim();
    if (path === "") return;
    const list = projects.includes(path) ? projects : [...projects, path];
    setProjects(list);
    setField("");
    void look(list);
  };

  const add = () => work(async () => {
    const result = readResult(await call("bots_importfrom_run", { source, projects, ids: ticked }));
    if (!alive.current) return;
    say(localRunText(result, source));
    showRoutines(result.routines);
    onDone?.();
    void look(projects);
  }, "Import failed.");

  const toggle = (id: string) => setTicked((t) => (t.includes(id) ? t.filter((x) => x !== id) : [...t, id]));
  const { items } = scan;
  return (
    <div className="imp-flow">
      {(source === "claude" || source === "codex") && <AiImport source={source} host={host} />}
      <section className="imp-group" aria-label="Found on this computer">
        <h4>Found on this computer</h4>
        {scan.loading ? <p className="imp-dim">Looking...</p>
          : scan.failed ? null
          : items.length > 0 ? <p className="imp-dim">{`${items.length} found. Pick what to bring in. You see each one before anything is saved.`}</p>
          : <p className="imp-dim">{`Nothing found in ${scannedFolders(source)}.`}</p>}
        {items.map((item) => (
          <FoundRow key={item.id} item={item} ticked={ticked.includes(item.id)} toggle={() => toggle(item.id)} />
        ))}
      </section>
      {source === "claude" && (
        <div className="imp-projects">
          <label htmlFor="imp-project">Also look inside a project folder (its .claude/skills and .claude/agents):</label>
          <div className="imp-actions">
            <input id="imp-project" className="input" value={field} placeholder="/Users/you/projects/my-app"
              onChange={(e) => setField(e.target.value)} onKeyDown={(e) => e.key === "Enter" && lookInside()} />
            <button type="button" className="btn" disabled={field.trim() === ""} onClick={lookInside}>Look</button>
          </div>
          {projects.length > 0 && <p className="imp-dim">{`Also looked in: ${projects.join(", ")}`}</p>}
        </div>
      )}
      {scan.secrets > 0 && <p className="imp-warn">{secretsFoundText(scan.secrets)}</p>}
      {ticked.length > 0 && (
        <div className="imp-add">
          <p className="imp-dim">{localAddHint(source)}</p>
          <button type="button" className="btn btn-primary" disabled={busy} onClick={() => void add()}>{`Add ${ticked.length} to Tavro`}</button>
        </div>
      )}
    </div>
  );
}

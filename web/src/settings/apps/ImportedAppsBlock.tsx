// Apps set up in the user's other AI tools, brought over for the bots: the
// ones already here with the keys they still need, and a scan that offers
// the others. Keys are never copied across; the user types them here.
import { useEffect, useRef, useState } from "react";
import type { BotsCall } from "../../api/commandCall";
import { BlockLabel, SettingsRow } from "../blocks/SettingsToggle";
import {
  appName, broughtOverText, type FoundApp, foundLine, type ImportedApp, importedLine, offeredApps, preselected, typedValues,
} from "./appsText";

type Scan = "looking" | FoundApp[] | null;
type Editor = { name: string; fields: Record<string, string> } | null;

const messageOr = (e: unknown, fallback: string) => (e instanceof Error && e.message ? e.message : fallback);
const listOf = <T,>(answer: unknown): T[] => {
  const servers = (answer as { servers?: unknown } | null)?.servers;
  return Array.isArray(servers) ? (servers as T[]) : [];
};

export function ImportedAppsBlock({ call, onChanged }: { call: BotsCall; onChanged?: () => void }) {
  const [apps, setApps] = useState<ImportedApp[]>([]);
  const [busy, setBusy] = useState(false);
  const [scan, setScan] = useState<Scan>(null);
  const [picked, setPicked] = useState<string[]>([]);
  const [editor, setEditor] = useState<Editor>(null);
  const [status, setStatus] = useState<string | null>(null);
  const alive = useRef(true);

  const load = () => call("bots_connectors_imported").then((answer) => alive.current && setApps(listOf<ImportedApp>(answer)), () => {});
  useEffect(() => {
    alive.current = true;
    void load();
    return () => {
      alive.current = false;
    };
  }, [call]);

  // One action at a time; a success reloads the list and tells the page.
  const act = async (work: () => Promise<string | null>, failure: string) => {
    setBusy(true);
    setStatus(null);
    try {
      const done = await work();
      if (!alive.current) return;
      setStatus(done);
      void load();
      onChanged?.();
    } catch (e) {
      if (alive.current) setStatus(messageOr(e, failure));
    } finally {
      if (alive.current) setBusy(false);
    }
  };

  const look = async () => {
    setBusy(true);
    setStatus(null);
    setScan("looking");
    try {
      const found = offeredApps(listOf<FoundApp>(await call("bots_connectors_import_scan")));
      if (!alive.current) return;
      setScan(found);
      setPicked(preselected(found));
    } catch (e) {
      if (!alive.current) return;
      setScan(null);
      setStatus(messageOr(e, "Could not look."));
    } finally {
      if (alive.current) setBusy(false);
    }
  };

  const bringOver = () => act(async () => {
    const answer = (await call("bots_connectors_import_run", { ids: picked })) as { added?: unknown } | null;
    setScan(null);
    return broughtOverText(Array.isArray(answer?.added) ? answer.added.length : 0);
  }, "Could not bring them over.");

  const saveKeys = (name: string, fields: Record<string, string>) => act(async () => {
    await call("bots_connectors_set_keys", { name, values: typedValues(fields) });
    setEditor(null);
    return null;
  }, "Could not save.");

  const remove = (name: string) => act(async () => {
    await call("bots_connectors_remove", { name });
    if (editor?.name === name) setEditor(null);
    return null;
  }, "Could not remove.");

  const toggle = (id: string) => setPicked((now) => (now.includes(id) ? now.filter((p) => p !== id) : [...now, id]));

  return (
    <section className="b-block" aria-label="Brought over from your other AI apps">
      <BlockLabel>
        Brought over from your other AI apps{" "}
        <button type="button" className="link" disabled={busy} onClick={() => void look()}>Look for apps</button>
      </BlockLabel>
      {apps.length === 0 && scan === null && (
        <p className="b-note">Apps you set up in Cursor, Claude Desktop, Codex, Hermes or OpenClaw can come over too. Press Look for apps.</p>
      )}
      {apps.map((app) => {
        const needs = app.needs ?? [];
        const editing = editor?.name === app.name;
        return (
          <div key={app.name} className="b-app-item">
            <SettingsRow title={<><span className={`b-dot ${app.ready ? "good" : "warn"}`} aria-hidden="true" />{appName(app.name)}</>}
              line={importedLine(app)}>
              {needs.length > 0 && (
                <button type="button" className="link"
                  onClick={() => setEditor(editing ? null : { name: app.name, fields: {} })}>
                  {editing ? "Close" : app.ready ? "Change keys" : "Add keys"}
                </button>
              )}
              <button type="button" className="link" disabled={busy} onClick={() => void remove(app.name)}>Remove</button>
            </SettingsRow>
            {editing && (
              <KeysEditor needs={needs} fields={editor.fields} busy={busy}
                setField={(key, text) => setEditor({ name: app.name, fields: { ...editor.fields, [key]: text } })}
                onSave={() => void saveKeys(app.name, editor.fields)} />
            )}
          </div>
        );
      })}
      {scan === "looking" && <p className="b-note">Looking…</p>}
      {Array.isArray(scan) && scan.length === 0 && <p className="b-note">No new apps found in your other AI apps.</p>}
      {Array.isArray(scan) && scan.length > 0 && (
        <div className="b-scan">
          {scan.map((app) => (
            <label key={app.id} className="b-scan-item">
              <input type="checkbox" checked={picked.includes(app.id)} onChange={() => toggle(app.id)} />
              <span>
                <span className="b-scan-name">{appName(app.name)}</span>
                <span className="b-row-line">{foundLine(app)}</span>
              </span>
            </label>
          ))}
          <p className="b-note">Keys and passwords are not copied. You add them here after.</p>
          <button type="button" className="btn" disabled={busy || picked.length === 0} onClick={() => void bringOver()}>
            {`Bring over ${picked.length}`}
          </button>
        </div>
      )}
      {status && <p className="b-status" role="status">{status}</p>}
    </section>
  );
}

function KeysEditor({ needs, fields, busy, setField, onSave }: {
  needs: { key: string; label?: string; set?: boolean }[];
  fields: Record<string, string>;
  busy: boolean;
  setField: (key: string, text: string) => void;
  onSave: () => void;
}) {
  const typed = Object.values(fields).some((text) => text.trim() !== "");
  return (
    <div className="b-keys">
      {needs.map((need) => {
        const label = `${need.label || need.key}${need.set ? " (saved)" : ""}`;
        return (
          <label key={need.key} className="b-keys-field">
            <span>{label}</span>
            <input type="password" className="b-set-field" autoComplete="off" value={fields[need.key] ?? ""}
              placeholder={need.set ? "Leave empty to keep it" : "Paste it here"} onChange={(e) => setField(need.key, e.target.value)} />
          </label>
        );
      })}
      <p className="b-note">Kept encrypted on this computer, only used when a bot runs this app.</p>
      <button type="button" className="btn" disabled={busy || !typed} onClick={onSave}>Save</button>
    </div>
  );
}

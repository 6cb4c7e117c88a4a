// "Fix these": the recommended fixes, biggest wins first, each with its
// plugin chooser or the prompt the user hands to Claude Code.
import { useEffect, useRef, useState } from "react";
import { byPosition, withPositions } from "./browseModel";
import { actionGroup, chooserNames, namesSummary, type UndoOffer } from "./pluginsModel";
import type { Actions } from "./screenActions";
import { type SetupAction, list, tokenFormat } from "./setupModel";

type Props = { actions: Actions; onGroupSwitched: (offer: UndoOffer) => void };

export function FixesSection({ actions, onGroupSwitched }: Props) {
  // Positions only grow, so giving them during the render is safe to repeat.
  const positions = useRef<ReadonlyMap<string, number>>(new Map());
  const [all, setAll] = useState(false);
  const fixes = list(actions.inventory.actions);
  positions.current = withPositions(positions.current, fixes.map(actionGroup));
  const ordered = byPosition(fixes, actionGroup, positions.current);
  return (
    <section className="cs-section">
      <h3>Fix these</h3>
      <p className="muted small">Buttons act right away. For the rest, Tavro writes the prompt and Claude Code does the work with you.</p>
      {ordered.length === 0 && <div className="card">Nothing to fix right now. Tavro checks again whenever your setup changes.</div>}
      {(all ? ordered : ordered.slice(0, 5)).map((fix, i) => (
        <FixCard key={fix.id ?? i} fix={fix} actions={actions} onGroupSwitched={onGroupSwitched} />
      ))}
      {!all && ordered.length > 5 && (
        <button type="button" className="btn-link" onClick={() => setAll(true)}>Show {(ordered.length - 5).toLocaleString()} more</button>
      )}
    </section>
  );
}

function FixCard({ fix, actions, onGroupSwitched }: { fix: SetupAction; actions: Actions; onGroupSwitched: (offer: UndoOffer) => void }) {
  return (
    <div className={`card cs-fix ${fix.severity === "warn" ? "cs-warn-edge" : "cs-accent-edge"}`}>
      <div className="cs-line">
        <strong className="cs-grow">{fix.title}</strong>
        {typeof fix.tokens === "number" && <span className="chip cs-chip" title="Tokens this adds to every session">~{tokenFormat(fix.tokens)} tokens</span>}
        <button type="button" className="btn btn-small" title="Hide this suggestion" onClick={() => void actions.dismiss(fix.id ?? "")}>Dismiss</button>
      </div>
      {fix.why && <p className="small muted">{fix.why}</p>}
      {fix.fix === "plugins" ? <PluginChooser fix={fix} actions={actions} onGroupSwitched={onGroupSwitched} />
        : <PromptCopier fix={fix} actions={actions} />}
    </div>
  );
}

function PluginChooser({ fix, actions, onGroupSwitched }: { fix: SetupAction; actions: Actions; onGroupSwitched: (offer: UndoOffer) => void }) {
  const plugins = list(fix.plugins);
  const names = chooserNames(plugins);
  const [selected, setSelected] = useState<ReadonlySet<string>>(() => new Set(plugins.map((p) => p.key)));
  const [choosing, setChoosing] = useState(false);
  const chosen = plugins.filter((p) => selected.has(p.key));
  const busy = actions.busyPlugin !== null;
  const switchOff = async () => {
    const keys = chosen.map((p) => p.key);
    const switched = await actions.switchPlugins(keys, false);
    if (switched) onGroupSwitched({ keys, on: false, names: switched });
  };
  return (
    <div className="cs-chooser">
      {!choosing && chosen.length > 0 && <p className="small">{namesSummary(plugins.flatMap((p, i) => (selected.has(p.key) ? [names[i]] : [])))}</p>}
      {choosing && plugins.map((p, i) => (
        <label key={p.key} className="cs-line small">
          <input type="checkbox" checked={selected.has(p.key)} onChange={() => setSelected((s) => {
            const next = new Set(s);
            if (!next.delete(p.key)) next.add(p.key);
            return next;
          })} />
          {names[i]} <span className="muted">~{tokenFormat(p.tokens ?? 0)}</span>
        </label>
      ))}
      <div className="cs-line">
        <button type="button" className="btn btn-small" onClick={() => setChoosing(!choosing)}>{choosing ? "Done choosing" : "Choose which"}</button>
        <button type="button" className="btn btn-small btn-primary" disabled={busy || chosen.length === 0} onClick={() => void switchOff()}>
          {busy ? "Switching off…" : `Switch off ${chosen.length} ${chosen.length === 1 ? "plugin" : "plugins"}`}
        </button>
      </div>
    </div>
  );
}

function PromptCopier({ fix, actions }: { fix: SetupAction; actions: Actions }) {
  const [copied, setCopied] = useState(false);
  const [refused, setRefused] = useState(false);
  const [open, setOpen] = useState(false);
  const [filesOpen, setFilesOpen] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);
  const files = list(fix.files);
  const copy = async () => {
    try {
      if (!navigator.clipboard) throw new Error("no clipboard");
      await navigator.clipboard.writeText(fix.prompt ?? "");
      setRefused(false);
      setCopied(true);
      clearTimeout(timer.current);
      timer.current = setTimeout(() => setCopied(false), 4000);
    } catch {
      setRefused(true);
      setOpen(true);
    }
  };
  return (
    <div className="cs-prompt">
      <div className="cs-line">
        <button type="button" className="btn btn-small btn-primary" onClick={() => void copy()}>
          {copied ? "Copied. Paste it into Claude Code" : "Copy prompt for Claude Code"}
        </button>
        <button type="button" className="btn btn-small" onClick={() => setOpen(!open)}>{open ? "Hide prompt" : "See prompt"}</button>
        {fix.fix === "prompt" && files.length > 0 && (
          <button type="button" className="btn-link small" aria-expanded={filesOpen} onClick={() => setFilesOpen(!filesOpen)}>
            {files.length === 1 ? "Which file?" : `Which ${files.length} files?`}
          </button>
        )}
      </div>
      {refused && <p className="small cs-warn">Could not copy automatically. Select the prompt below and copy it.</p>}
      {open && <pre className="cs-prompt-text">{fix.prompt}</pre>}
      {filesOpen && files.map((f, i) => (
        <div key={f.path ?? i} className="cs-line small">
          <strong>{f.name}</strong><span className="mono muted cs-break cs-grow">{f.path}</span>
          {f.path && <button type="button" className="btn btn-small" onClick={() => actions.openFile(f.path ?? "")}>View</button>}
        </div>
      ))}
    </div>
  );
}

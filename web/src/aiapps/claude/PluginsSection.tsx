// The installed plugins with the same on/off switch as Claude Code's own
// plugin menu. A plugin switched from here keeps its row until the screen
// closes, so it does not jump away under the pointer.
import { useRef, useState } from "react";
import { byPosition, withPositions } from "./browseModel";
import { contentsLine, pluginMeetingOrder, pluginStatus } from "./pluginsModel";
import type { Actions } from "./screenActions";
import { type Plugin, list } from "./setupModel";

export function PluginsSection({ actions }: { actions: Actions }) {
  const positions = useRef<ReadonlyMap<string, number>>(new Map());
  const [switchedHere, setSwitchedHere] = useState<ReadonlySet<string>>(new Set());
  const [offOpen, setOffOpen] = useState(false);
  const plugins = list(actions.inventory.plugins);
  if (plugins.length === 0) return null;
  positions.current = withPositions(positions.current, pluginMeetingOrder(plugins));
  const ordered = byPosition(plugins, (p) => p.key, positions.current);
  const main = ordered.filter((p) => p.enabled === true || switchedHere.has(p.key));
  const folded = ordered.filter((p) => !main.includes(p));

  const flip = async (plugin: Plugin) => {
    setSwitchedHere((s) => new Set(s).add(plugin.key));
    await actions.switchPlugins([plugin.key], plugin.enabled !== true);
  };
  const row = (p: Plugin) => <PluginRow key={p.key} plugin={p} actions={actions} onFlip={() => void flip(p)} />;
  return (
    <section className="cs-section">
      <h3>Plugins</h3>
      <p className="muted small">Same switch as Claude Code's /plugin menu. Changes apply to your next Claude Code session, and Tavro backs up your settings first.</p>
      {main.length === 0 ? <p className="muted small">No plugins are switched on.</p> : main.map(row)}
      {folded.length > 0 && (
        <>
          <button type="button" className="cs-toggle" aria-expanded={offOpen} onClick={() => setOffOpen(!offOpen)}>
            {offOpen ? "▾" : "▸"} {folded.length.toLocaleString()} switched off
          </button>
          {offOpen && folded.map(row)}
        </>
      )}
    </section>
  );
}

function PluginRow({ plugin, actions, onFlip }: { plugin: Plugin; actions: Actions; onFlip: () => void }) {
  const on = plugin.enabled === true;
  const name = plugin.name ?? plugin.key;
  const canToggle = plugin.canToggle !== false;
  const busy = actions.busyPlugin === "*" || actions.busyPlugin === plugin.key;
  const status = pluginStatus(plugin, actions.inventory, actions.now);
  return (
    <div className={`card cs-plugin${on ? "" : " cs-off"}`}>
      <button type="button" className="switch" data-on={on} role="switch" aria-checked={on}
        aria-label={on ? `Switch off ${name}` : `Switch on ${name}`} disabled={busy || !canToggle} onClick={onFlip}
        title={canToggle ? (on ? "Switch off" : "Switch on") : "Installed for one project. Switch it from Claude Code in that project."} />
      <div className="cs-grow">
        <div><strong>{name}</strong> {plugin.marketplace && <span className="muted small">{plugin.marketplace}</span>}</div>
        <div className="muted small">{contentsLine(plugin)}</div>
        {status && <div className={`small${status.warn ? " cs-warn cs-bold" : " muted"}`}>{status.text}</div>}
      </div>
      <span className="muted small" title="Tokens it adds to every session while switched on">~{(plugin.descTokensEst ?? 0).toLocaleString()} tok</span>
    </div>
  );
}

// The items of one type, or of every type, filtered by the search: the
// findings about them, one folding group per type, and the plugin items.
import { useState } from "react";
import { groupsByType, passesFilter, pluginGroups, shownFindings, tabWords, type Tab } from "./browseModel";
import { FindingCard } from "./FindingCard";
import { ItemCard } from "./ItemCard";
import type { Actions } from "./screenActions";
import { type Artifact, groupTokenSum, itemType, kTokens, list, plural } from "./setupModel";

type Props = {
  actions: Actions; tab: Tab; term: string; searchText: string; ownItems: Artifact[]; pluginItems: Artifact[];
  findingsOpen: boolean; setFindingsOpen: (open: boolean) => void; allFindings: boolean; setAllFindings: (all: boolean) => void;
  clearFilters: () => void;
};

export function BrowseView(props: Props) {
  const { actions, tab, term, ownItems, pluginItems } = props;
  const [collapsed, setCollapsed] = useState<Record<string, boolean>>({});
  const [perGroup, setPerGroup] = useState<Record<string, number>>({});
  const [pluginsOpen, setPluginsOpen] = useState(false);
  const passing = ownItems.filter((a) => passesFilter(a, tab, term));
  const passingPlugins = pluginItems.filter((a) => passesFilter(a, tab, term));
  const findings = shownFindings(list(actions.inventory.findings), tab, term, passing);
  const shown = props.allFindings ? findings : findings.slice(0, 6);
  const byPlugin = pluginGroups(passingPlugins);
  const pluginsShown = pluginsOpen || term !== "";

  return (
    <div className="cs-browse">
      {findings.length > 0 && (
        <div className="cs-findings">
          <button type="button" className={`cs-toggle${props.findingsOpen ? " open" : ""}`} aria-expanded={props.findingsOpen}
            onClick={() => props.setFindingsOpen(!props.findingsOpen)}>
            <span className="cs-marker" aria-hidden="true">▸</span> Findings by Tavro · {findings.length.toLocaleString()}
          </button>
          {props.findingsOpen && (
            <>
              {shown.map((f, i) => (
                <FindingCard key={f.key ?? i} finding={f} now={actions.now} onOpen={actions.openFile} onDismiss={(key) => void actions.dismiss(key)} />
              ))}
              {!props.allFindings && findings.length > 6 && (
                <button type="button" className="btn-link" onClick={() => props.setAllFindings(true)}>Show all {findings.length.toLocaleString()} findings</button>
              )}
            </>
          )}
        </div>
      )}
      {groupsByType(passing).map(({ type, items }) => {
        const sum = groupTokenSum(type, items);
        const limit = perGroup[type] ?? 30;
        const info = itemType(type);
        return (
          <section key={type} className="cs-group">
            <button type="button" className="cs-group-head" aria-expanded={!collapsed[type]}
              onClick={() => setCollapsed((c) => ({ ...c, [type]: !c[type] }))}>
              <strong>{info?.label} · {items.length.toLocaleString()}</strong>
              {sum > 0 && <span className="muted small">~{kTokens(sum)} {type === "memory" ? "tokens each in its own project" : "tokens every session"}</span>}
              <span className="muted small">{info?.blurb}</span>
            </button>
            {!collapsed[type] && (
              <>
                <div className="cs-grid2">{items.slice(0, limit).map((item, i) => <ItemCard key={item.path ?? item.id ?? i} item={item} actions={actions} />)}</div>
                {items.length > limit && (
                  <button type="button" className="btn-link" onClick={() => setPerGroup((p) => ({ ...p, [type]: limit + 30 }))}>
                    Show {Math.min(30, items.length - limit).toLocaleString()} more of {items.length.toLocaleString()}
                  </button>
                )}
              </>
            )}
          </section>
        );
      })}
      {passing.length === 0 && passingPlugins.length === 0 && (
        <div className="card cs-empty">
          <p>
            {term ? (
              <>No items match <b>“{props.searchText}”</b>{tab !== "all" ? ` in ${tabWords(tab)}` : ""}.</>
            ) : `Nothing in ${tabWords(tab)} yet.`}
          </p>
          <button type="button" className="btn" onClick={props.clearFilters}>Clear filters</button>
        </div>
      )}
      {passingPlugins.length > 0 && (
        <div className="card cs-plugin-items">
          <button type="button" className={`cs-toggle${pluginsShown ? " open" : ""}`} aria-expanded={pluginsShown} onClick={() => setPluginsOpen(!pluginsOpen)}>
            <span className="cs-marker" aria-hidden="true">▸</span> From plugins you have switched on
            <span className="muted small"> · {plural(passingPlugins.length, "item")} · {plural(byPlugin.length, "plugin")}</span>
          </button>
          {pluginsShown && byPlugin.map(({ plugin, items }) => (
            <div key={plugin}>
              <div className="section-label">{plugin} · {items.length.toLocaleString()}</div>
              <div className="cs-grid2">{items.map((item, i) => <ItemCard key={item.path ?? item.id ?? i} item={item} actions={actions} installed />)}</div>
            </div>
          ))}
        </div>
      )}
    </div>
  );
}

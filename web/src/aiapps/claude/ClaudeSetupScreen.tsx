// The "Claude" view: what Claude Code loads before the user types, what to
// fix first, and every item of the user's Claude setup. It changes the setup
// only through the plugin switches and dismissals the user asks for.
import { useEffect, useMemo, useState } from "react";
import { api } from "../../api";
import { SkeletonList } from "../../ui";
import { SetupTransferCard } from "../transfer/SetupTransferCard";
import { passesFilter } from "./browseModel";
import { BrowseView } from "./BrowseView";
import { FileViewer } from "./FileViewer";
import { Overview } from "./Overview";
import { type UndoOffer, switchOutcome, type SwitchAnswer } from "./pluginsModel";
import type { Actions } from "./screenActions";
import { HEADER_LINES, ITEM_TYPES, type IgnoreLists, type Inventory, countsLine, failureText, ignoreTarget, itemSets,
  limitsLine, list, setupState, unreadableText } from "./setupModel";
import { useInventory } from "./useInventory";
import "./claude.css";

const NO_IGNORE: IgnoreLists = { folders: [], files: [] };

function ignoreListsOf(answer: unknown): IgnoreLists | null {
  const store = answer as { folders?: unknown; files?: unknown } | null;
  return store && Array.isArray(store.folders) && Array.isArray(store.files)
    ? { folders: store.folders.map(String), files: store.files.map(String) } : null;
}

export function ClaudeSetupScreen() {
  const { inventory, setInventory, loading, rescanning, load } = useInventory();
  const [tab, setTab] = useState("all");
  const [searchText, setSearchText] = useState("");
  const [term, setTerm] = useState("");
  const [notice, setNotice] = useState("");
  const [viewerPath, setViewerPath] = useState<string | null>(null);
  const [ignore, setIgnore] = useState<IgnoreLists>(NO_IGNORE);
  const [showHidden, setShowHidden] = useState(false);
  const [busyPath, setBusyPath] = useState<string | null>(null);
  const [busyPlugin, setBusyPlugin] = useState<string | null>(null);
  const [undo, setUndo] = useState<UndoOffer | null>(null);
  const [turningOn, setTurningOn] = useState(false);
  const [findingsOpen, setFindingsOpen] = useState(true);
  const [allFindings, setAllFindings] = useState(false);

  useEffect(() => {
    api.getIgnore().then((answer) => { const lists = ignoreListsOf(answer); if (lists) setIgnore(lists); }, () => {});
  }, []);
  useEffect(() => {
    const timer = setTimeout(() => setTerm(searchText.trim().toLowerCase()), 140);
    return () => clearTimeout(timer);
  }, [searchText]);

  const held: Inventory = inventory ?? {};
  const sets = useMemo(() => itemSets(held, ignore, showHidden), [held, ignore, showHidden]);
  const state = setupState(held);

  const actions: Actions = {
    inventory: held, ignore, now: Date.now(), busyPath, busyPlugin, openFile: setViewerPath,
    dismiss: async (key) => {
      setNotice("");
      try {
        const answer = (await api.claudemodeAction("dismiss", key)) as { ok?: boolean; error?: string; unavailable?: boolean } | null;
        if (!answer || answer.ok === false || answer.unavailable) {
          setNotice(answer?.error || "Could not dismiss that finding. Try again.");
          return;
        }
        setInventory((inv) => inv && {
          ...inv, findings: list(inv.findings).filter((f) => f.key !== key), actions: list(inv.actions).filter((a) => a.id !== key),
        });
      } catch {
        setNotice("Could not dismiss that finding. Try again.");
      }
    },
    setHidden: async (item, hide) => {
      const target = ignoreTarget(item);
      if (!target) return;
      setBusyPath(item.path ?? null);
      setNotice("");
      try {
        const lists = ignoreListsOf(hide ? await api.addIgnore(target.path, target.kind) : await api.removeIgnore(target.path));
        if (lists) setIgnore(lists);
        else throw new Error("no ignore lists");
      } catch {
        setNotice(hide ? "Could not exclude that item. Try again." : "Could not show that item again. Try again.");
      }
      setBusyPath(null);
    },
    switchPlugins: async (keys, on) => {
      setBusyPlugin(keys.length === 1 ? keys[0] : "*");
      setNotice("");
      let outcome: { names: string[] } | { error: string };
      try {
        outcome = switchOutcome((await api.claudemodeAction(on ? "pluginOn" : "pluginOff", keys.join(","))) as SwitchAnswer, keys);
      } catch (e) {
        outcome = { error: failureText(e) || "Tavro could not change that plugin." };
      }
      if ("error" in outcome) setNotice(outcome.error);
      await load(false, true);
      setBusyPlugin(null);
      return "names" in outcome ? outcome.names : null;
    },
  };

  const chooseTab = (next: string) => {
    setTab(next);
    setFindingsOpen(next === "all");
    setAllFindings(false);
  };
  const rescanButton = (
    <button type="button" className="btn" disabled={rescanning} onClick={() => void load(true)}>{rescanning ? "Scanning…" : "Rescan"}</button>
  );
  const readable = !loading && state === "readable";
  const total = held.artifacts?.total || list(held.artifactList).length;
  const typesWithItems = ITEM_TYPES.filter((t) => sets.ownItems.some((a) => a.type === t.type));
  const matches = sets.ownItems.filter((a) => passesFilter(a, tab, term)).length;

  return (
    <div className="claude-setup">
      <header className="cs-header">
        <div className="cs-grow">
          <h1>Claude</h1>
          <p className="muted">{loading ? HEADER_LINES.readable : HEADER_LINES[state]}</p>
          {readable && <p className="small muted">{[countsLine(sets.ownItems), limitsLine(held.limits)].filter(Boolean).join(" ")}</p>}
        </div>
        <div className="cs-line">
          {readable && sets.hiddenCount > 0 && (
            <button type="button" className={`chip${showHidden ? " chip-on" : ""}`} onClick={() => setShowHidden(!showHidden)}>
              {showHidden ? "Hide hidden items" : `Show hidden (${sets.hiddenCount})`}
            </button>
          )}
          {readable && <button type="button" className="btn" onClick={() => chooseTab("export")}>Move your setup</button>}
          {(loading || state !== "scout-off") && rescanButton}
        </div>
      </header>
      {loading && <SkeletonList count={5} lines={2} />}
      {!loading && state !== "readable" && (
        <div className="card warn-card cs-unreadable">
          <p>{unreadableText(state, held.error)}</p>
          {state === "scout-off" && (
            <button type="button" className="btn btn-primary" disabled={turningOn} onClick={() => {
              setTurningOn(true);
              void api.setAgent("claudemode", true).catch(() => {}).then(() => load(true)).finally(() => setTurningOn(false));
            }}>{turningOn ? "Turning on…" : "Turn on the scout"}</button>
          )}
        </div>
      )}
      {readable && (
        <>
          {notice && (
            <div className="card warn-card cs-line cs-notice" role="alert">
              <span className="cs-grow">{notice}</span>
              <button type="button" className="btn btn-small" onClick={() => setNotice("")}>Dismiss</button>
            </div>
          )}
          {tab !== "export" && (
            <div className="cs-search">
              <input className="input" aria-label="Search your Claude setup" value={searchText} onChange={(e) => setSearchText(e.target.value)}
                placeholder={`Search ${total.toLocaleString()} items by name, type, project or path…`} />
              {searchText && <button type="button" className="btn btn-small" aria-label="Clear search" onClick={() => setSearchText("")}>✕</button>}
            </div>
          )}
          <div className="cs-line cs-tabs">
            <div className="seg" role="tablist">
              {[{ type: "all", label: "Overview" }, ...typesWithItems].map((t) => (
                <button key={t.type} type="button" role="tab" aria-selected={tab === t.type} className={tab === t.type ? "on" : ""}
                  onClick={() => chooseTab(t.type)}>{t.label}</button>
              ))}
            </div>
            <span className="cs-grow" />
            {tab !== "export" && (tab !== "all" || term) && <span className="muted small">{matches.toLocaleString()} {matches === 1 ? "match" : "matches"}</span>}
          </div>
          {tab === "export" ? (
            <section className="cs-section">
              <button type="button" className="btn-link" onClick={() => chooseTab("all")}>← Back to your setup</button>
              <h2>Move your setup</h2>
              <p className="muted">Pack this setup into a zip to carry to another machine, or bring one in.</p>
              <SetupTransferCard artifacts={sets.exportItems} mcpServers={sets.exportMcpServers} />
            </section>
          ) : tab === "all" && !term ? (
            <Overview actions={actions} ownItems={sets.ownItems} undo={undo} setUndo={setUndo} openTab={chooseTab} rescan={rescanButton} />
          ) : (
            <BrowseView actions={actions} tab={tab} term={term} searchText={searchText} ownItems={sets.ownItems} pluginItems={sets.pluginItems}
              findingsOpen={findingsOpen} setFindingsOpen={setFindingsOpen} allFindings={allFindings} setAllFindings={setAllFindings}
              clearFilters={() => { chooseTab("all"); setSearchText(""); setTerm(""); }} />
          )}
        </>
      )}
      {viewerPath && <FileViewer path={viewerPath} onClose={() => setViewerPath(null)} />}
    </div>
  );
}

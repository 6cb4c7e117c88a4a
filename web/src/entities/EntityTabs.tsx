// The shown entity's tabs: About, Connections, Memories and Notes.
import { useEffect, useState } from "react";
import { api } from "../api";
import { EntityPicker } from "./EntityPicker";
import { counted, list, offeredTypes, relationPhrase, relationPhrases, type Row, typeLabel } from "./entityModel";
import type { EntityBrowserState } from "./useEntityBrowser";

type Tab = "about" | "connections" | "memories" | "notes";
type Entity = Row & Record<string, any>;
const OWN_WORD = "__own__";

function Field({ label, children }: { label: string; children: React.ReactNode }) {
  return <div className="eb-field"><span>{label}</span><div>{children}</div></div>;
}

type TabProps = { s: EntityBrowserState; entity: Entity; entityKey: string; onOpenSrc: (p: string) => void; teamRow?: React.ReactNode };

function About({ s, entity, entityKey, onOpenSrc, teamRow }: TabProps) {
  const types = offeredTypes(s.listAnswer);
  const own = entity.type && !types.some((t) => t.type === entity.type) ? [{ type: entity.type, label: entity.type }] : [];
  const retype = async (type: string) => {
    if (s.succeeded(await s.runEntityAction(api.retypeEntity(entityKey, type, s.shown.id ?? null)))) s.refreshAfterEdit();
  };
  const aliases = list<{ alias?: string }>(entity.aliases);
  const neighbors = list<{ displayName?: string }>(entity.neighbors);
  return (
    <div className="eb-about">
      <Field label="Type">
        <select aria-label="Type" value={entity.type ?? ""} disabled={s.acting} onChange={(e) => void retype(e.target.value)}>
          {[...types, ...own].map((t) => <option key={t.type} value={t.type}>{typeLabel(t.type, t)}</option>)}
        </select>
      </Field>
      {teamRow}
      <Field label="Confidence">Tavro is {entity.confidencePhrase}</Field>
      <Field label="Seen in">
        {counted(entity.memoryCount, "memory", "memories")}{entity.noteCount ? `, across ${counted(entity.noteCount, "note", "notes")}` : ""}
      </Field>
      {entity.firstSeenPath && (
        <Field label="First seen">in <button type="button" className="btn-link" onClick={() => onOpenSrc(entity.firstSeenPath)}>
          {entity.firstSeenTitle || entity.firstSeenPath}</button></Field>
      )}
      {aliases.length > 0 && <Field label="Also written"><span className="eb-chips">{aliases.map((a, i) => <span key={i} className="chip">{a.alias}</span>)}</span></Field>}
      {neighbors.length > 0 && <Field label="Shows up with"><span className="eb-chips">{neighbors.map((n, i) => <span key={i} className="chip">{n.displayName}</span>)}</span></Field>}
      {entity.inferred === true && !entity.userConfirmed && (
        <p className="banner">Tavro guessed this from your notes. Approve it to keep it, or Reject it to drop it. You can also rename, retype, or merge it above.</p>
      )}
    </div>
  );
}

function Connections({ s, name, entityKey }: { s: EntityBrowserState; name: string; entityKey: string }) {
  const [relation, setRelation] = useState("works_on");
  const [word, setWord] = useState("");
  const [target, setTarget] = useState<Row | null>(null);
  const links = list<Record<string, any>>(s.bundle?.relationships).filter((r) => r.userState !== "denied");
  const add = async () => {
    if (!target) return s.setError("Pick the other thing first.");
    const chosen = relation === OWN_WORD ? word.trim() || "related_to" : relation;
    const answer = await s.runEntityAction(api.addRelationship(entityKey, target.canonicalKey ?? "", chosen), "Connection added.");
    if (!s.succeeded(answer)) return;
    setTarget(null);
    setWord("");
    void s.loadBundle(s.shown.key, s.shown.id, s.includeHierarchy);
  };
  const judge = async (relId: unknown, state: string) => {
    if (s.succeeded(await s.runEntityAction(api.setRelationship(relId, state)))) void s.loadBundle(s.shown.key, s.shown.id, s.includeHierarchy);
  };
  return (
    <div className="eb-connections">
      <div className="card">
        <p>Add a connection</p>
        <div className="eb-actions">
          <span>{name}</span>
          <select aria-label="Relation" value={relation} onChange={(e) => setRelation(e.target.value)}>
            {relationPhrases.map(([k, phrase]) => <option key={k} value={k}>{phrase}</option>)}
            <option value={OWN_WORD}>something else…</option>
          </select>
          {relation === OWN_WORD && <input placeholder="your own word" value={word} onChange={(e) => setWord(e.target.value)} />}
          {!target ? <EntityPicker placeholder="Find the other thing…" excludeKey={entityKey} onPick={setTarget} /> : (
            <>
              <span className="chip">{target.displayName}</span>
              <button type="button" className="btn-link" onClick={() => setTarget(null)}>change</button>
              <button type="button" className="btn btn-primary" disabled={s.acting} onClick={() => void add()}>Add connection</button>
            </>
          )}
        </div>
      </div>
      {links.length === 0 && <p className="muted">No connections yet. Add one above, or run "Find types &amp; links" to let Tavro suggest some.</p>}
      {links.map((r) => {
        // Our server names an unjudged connection "suggested"; older answers leave the state empty.
        const unjudged = r.userState === null || r.userState === undefined || r.userState === "suggested";
        const guess = unjudged && r.origin !== "user";
        return (
          <div key={r.id} className="card" style={{ borderLeft: `4px solid ${guess ? "var(--warn-line)" : "var(--ok)"}` }}>
            {r.from?.displayName} <strong>{relationPhrase(r.relation ?? "")}</strong> {r.to?.displayName}
            {guess ? (
              <span className="eb-actions"> Tavro's guess
                <button type="button" className="btn btn-small" disabled={s.acting} onClick={() => void judge(r.id, "confirmed")}>Accept</button>
                <button type="button" className="btn btn-small" disabled={s.acting} onClick={() => void judge(r.id, "denied")}>No</button>
              </span>
            ) : <span className="small muted"> you set this</span>}
          </div>
        );
      })}
    </div>
  );
}

function Memories({ s, entity, entityKey, onOpenSrc }: TabProps) {
  const memories = list<Record<string, any>>(entity.memories);
  const scope = list<{ displayName?: string; direction?: string }>(s.bundle?.scope);
  const detach = async (memoryId: unknown) => {
    if (s.succeeded(await s.runEntityAction(api.detachMemory(entityKey, memoryId, s.shown.id ?? null), "Detached."))) {
      void s.loadDetail(s.shown.key, s.shown.id);
      void s.loadList();
    }
  };
  const side = (d?: string) => (d === "up" ? "parent" : d === "down" ? "child" : "related");
  return (
    <div className="eb-memories">
      <label><input type="checkbox" checked={s.includeHierarchy} onChange={(e) => s.toggleHierarchy(e.target.checked)} /> Include things this belongs to and contains</label>
      {s.includeHierarchy && (scope.length > 0
        ? <p className="small">Also pulling in: {scope.map((x) => `${x.displayName} (${side(x.direction)})`).join(", ")}</p>
        : <p className="small muted">No parents or children connected yet. Add connections in the Connections tab, and these will fill in.</p>)}
      {memories.length === 0 && <p className="muted">No memories linked yet.</p>}
      {memories.map((m) => (
        <div key={m.id} className="card">
          <p>{m.fact}</p>
          {m.kind && <span className="chip">{m.kind}</span>}{" "}
          from <button type="button" className="btn-link" onClick={() => onOpenSrc(m.sourcePath)}>{m.sourceTitle || "a note"}</button>{" "}
          <button type="button" className="btn btn-small" disabled={s.acting} onClick={() => void detach(m.id)}>Detach</button>
        </div>
      ))}
    </div>
  );
}

export function EntityTabs({ s, entity, entityKey, onOpenSrc, teamRow }: TabProps) {
  const [tab, setTab] = useState<Tab>("about");
  useEffect(() => setTab("about"), [s.shown]);
  const notes = list<Record<string, any>>(entity.notes);
  const connections = s.bundle ? ` (${list(s.bundle.relationships).length})` : "";
  const tabs: [Tab, string][] = [
    ["about", "About"], ["connections", `Connections${connections}`],
    ["memories", `Memories (${list(entity.memories).length})`], ["notes", `Notes (${notes.length})`],
  ];
  return (
    <>
      <div className="eb-tabs" role="tablist">
        {tabs.map(([k, label]) => (
          <button key={k} type="button" role="tab" aria-selected={tab === k} className={`chip${tab === k ? " chip-on" : ""}`} onClick={() => setTab(k)}>{label}</button>
        ))}
      </div>
      {tab === "about" && <About s={s} entity={entity} entityKey={entityKey} onOpenSrc={onOpenSrc} teamRow={teamRow} />}
      {tab === "connections" && <Connections s={s} name={entity.displayName ?? ""} entityKey={entityKey} />}
      {tab === "memories" && <Memories s={s} entity={entity} entityKey={entityKey} onOpenSrc={onOpenSrc} />}
      {tab === "notes" && (notes.length === 0 ? <p className="muted">No notes linked yet.</p> : notes.map((n, i) => (
        <div key={i} className="card">
          <button type="button" className="btn-link" onClick={() => onOpenSrc(n.sourcePath)}>{n.title}</button>{" "}
          <span className="small muted">{counted(n.mentionCount, "mention", "mentions")}</span>
        </div>
      )))}
    </>
  );
}

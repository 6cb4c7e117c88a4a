// What a bot remembers and related memories of the user's brain, with
// search, forget with undo, and the bot's memory.md rule file.
import { useEffect, useMemo, useRef, useState } from "react";
import type { BotsCall } from "../../api/commandCall";
import { MemoryFactEditor, MemoryRulesFile } from "./MemoryEditors";
import { forgetter, type ForgetState, memoryKey } from "./memoryForget";

type MemoryRow = { id: number; rule_id?: string; fact: string; entities?: string[]; source?: string | null; source_path?: string | null; updated_at?: number | string | null };
type MemoryView = { mine: MemoryRow[]; related: MemoryRow[]; memory_md: string; memory_path?: string; available: boolean };
type Props = { bot: { id: string; name: string }; call: BotsCall; toast?: (text: string) => void };

const SEARCH_MS = 250;
const FAILED: MemoryView = { mine: [], related: [], memory_md: "", available: false };


export function BotMemoryTab({ bot, call, toast = () => {} }: Props) {
  const [editing, setEditing] = useState<string | null>(null);
  const [q, setQ] = useState("");
  const [view, setView] = useState<MemoryView | null>(null);
  const [states, setStates] = useState<Map<string, ForgetState>>(new Map());
  const latest = useRef(0);
  const first = useRef(true);

  const load = (query: string) => {
    const n = ++latest.current;
    call("bots_memory", { id: bot.id, q: query }).then(
      (a) => n === latest.current && setView({ ...FAILED, available: true, ...a }),
      () => n === latest.current && setView(FAILED),
    );
  };
  useEffect(() => {
    first.current = true;
    setQ("");
    load("");
  }, [bot.id]);
  useEffect(() => {
    if (first.current) {
      first.current = false;
      return;
    }
    const t = setTimeout(() => load(q), SEARCH_MS);
    return () => clearTimeout(t);
  }, [q]);

  const forget = useMemo(() => forgetter({
    remove: (m) => call("bots_memory_delete", { id: bot.id, memory_id: m.id, rule_id: m.rule_id ?? "" }),
    later: (run, ms) => setTimeout(run, ms),
    cancel: (t) => clearTimeout(t as ReturnType<typeof setTimeout>),
    changed: setStates,
  }), [bot.id, call]);
  useEffect(() => {
    const closing = () => forget.flush();
    window.addEventListener("pagehide", closing);
    window.addEventListener("beforeunload", closing);
    return () => {
      window.removeEventListener("pagehide", closing);
      window.removeEventListener("beforeunload", closing);
      forget.flush();
    };
  }, [forget]);

  const rows = (list: MemoryRow[]) => list.map((m) => {
    const key = memoryKey(m);
    const state = states.get(key);
    if (state?.phase === "pending" || state?.phase === "sending") {
      return (
        <li key={key} className="bd-mem gone">
          <span>Forgetting</span>
          {state.phase === "pending" && <button type="button" className="btn-link" onClick={() => forget.undo(key)}>Undo</button>}
        </li>
      );
    }
    if (state?.phase === "forgotten") return <li key={key} className="bd-mem gone" role="status">Forgotten</li>;
    if (editing === key) {
      return (
        <li key={key} className="bd-mem">
          <MemoryFactEditor fact={m.fact} onClose={() => setEditing(null)} onSave={async (text) => {
            await call("bots_memory_edit", { id: bot.id, memory_id: m.id, rule_id: m.rule_id ?? "", text });
            toast("Memory updated");
            load(q);
          }} />
        </li>
      );
    }
    return (
      <li key={key} className="bd-mem">
        <p className="bd-fact">{m.fact}</p>
        {state?.phase === "failed" && <p className="bd-error" role="alert">{state.error}</p>}
        <div className="bd-mem-meta">
          {(m.entities ?? []).slice(0, 4).map((e) => (
            <button key={e} type="button" className="bd-chip" title={`Show memories about ${e}`} onClick={() => setQ(e)}>{e}</button>
          ))}
          {m.source && <span title={m.source_path ?? undefined}>{m.source}</span>}
          {m.updated_at && <span>{new Date(m.updated_at).toLocaleDateString()}</span>}
          <button type="button" className="btn-link" onClick={() => setEditing(key)}>Edit</button>
          <button type="button" className="btn-link" onClick={() => forget.forget(m)}>Forget</button>
        </div>
      </li>
    );
  });

  return (
    <div className="bd-memory">
      <div className="bd-search">
        <input type="search" value={q} onChange={(e) => setQ(e.target.value)} aria-label={`Search what ${bot.name} knows`}
          placeholder={`Search what ${bot.name} knows`} />
        {q && <button type="button" className="btn-link" onClick={() => setQ("")}>Clear search</button>}
      </div>
      <h4>What {bot.name} remembers</h4>
      {!view ? <p>Loading…</p> : view.mine.length ? <ul className="bd-mems">{rows(view.mine)}</ul> : (
        <p className="bd-empty">{q.trim() ? "Nothing matches that." : `Nothing yet. Say "from now on…" and ${bot.name} will remember it.`}</p>
      )}
      <h4>Related from your brain</h4>
      {view && !view.available ? <p className="bd-empty">Your Tavro memory is not available right now.</p>
        : view?.related.length ? <ul className="bd-mems">{rows(view.related)}</ul>
          : view && <p className="bd-empty">{q.trim() ? "Nothing in your brain matches that." : "Nothing related yet."}</p>}
      <p className="bd-hint">
        Memories live in your Tavro brain, so your other AI apps know them too.{" "}
        <button type="button" className="btn-link" onClick={() => window.dispatchEvent(new CustomEvent("tavro:open-memory"))}>Open all memory</button>
      </p>
      {view && (
        <MemoryRulesFile botName={bot.name} text={view.memory_md} path={view.memory_path} onSave={async (text) => {
          await call("bots_memory_md_save", { id: bot.id, text });
          toast("memory.md saved");
          load(q);
        }} />
      )}
    </div>
  );
}

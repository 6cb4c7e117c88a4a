// Mints a public link to the user's Claude setup, optionally listed on the
// marketplace. Rebuilt on every opening, so each starts from the defaults.
import { useEffect, useRef, useState } from "react";
import { api } from "../api";
import {
  buildShareSelection, isSignInError, messageOf, plural, type ShareChoices, underscoresAsSpaces,
} from "./shareRules";

type Obj = Record<string, unknown>;
type Phase = "loading" | "ready" | "creating" | "done" | "error";
type Bucket = { id: string; label: string; facts?: number; defaultOn?: boolean };
type HeldBack = { type: string; name: string; categories: string[] };
type LeftOut = { type: string; name: string; path: string; category: string };
type Created = {
  url: string; code: string; itemCount: number; counts: Obj; secretsExcluded: number; listed: boolean;
  listError: string; heldBack: HeldBack[]; leftOut: LeftOut[];
};

const DEFAULT_NAME = "My Tavro setup";
const num = (v: unknown) => Number(v ?? 0) || 0;

export function PublicLinkDialog({ onClose }: { onClose: () => void }) {
  const [phase, setPhase] = useState<Phase>("loading");
  const [summary, setSummary] = useState<Obj | null>(null);
  const [buckets, setBuckets] = useState<Bucket[]>([]);
  const [name, setName] = useState(DEFAULT_NAME);
  const [choices, setChoices] = useState<ShareChoices>({ agents: true, skills: true, commands: true, mcp: false });
  const [listed, setListed] = useState(false);
  const [category, setCategory] = useState("");
  const [created, setCreated] = useState<Created | null>(null);
  const [error, setError] = useState("");
  const [signIn, setSignIn] = useState(false);
  const [copied, setCopied] = useState(false);
  const inFlight = useRef(false);

  useEffect(() => {
    let open = true;
    void Promise.all([
      api.teamBrainSummary().catch(() => ({})),
      api.teamBrainBuckets().catch(() => ({})),
    ]).then(([sum, list]) => {
      if (!open) return;
      const found: Bucket[] = Array.isArray(list?.buckets) ? list.buckets : [];
      setSummary(sum && typeof sum === "object" ? sum : {});
      setBuckets(found);
      setChoices((c) => (c.buckets ? c : { ...c, buckets: found.filter((b) => b.defaultOn === true).map((b) => b.id) }));
      setPhase("ready");
    });
    return () => {
      open = false;
    };
  }, []);

  const total = summary ? num(summary.agents) + num(summary.skills) + num(summary.commands) + num(summary.companyFacts) : 0;
  const close = () => {
    if (!inFlight.current) onClose();
  };

  const create = async () => {
    if (inFlight.current) return;
    inFlight.current = true;
    setPhase("creating");
    setError("");
    setSignIn(false);
    let failure: string;
    try {
      const selection = await buildShareSelection(choices, listed, category);
      const answer = await api.shareLinkCreate({ selection, name: name.trim() || DEFAULT_NAME });
      if (answer?.ok === true) {
        setCreated({
          url: typeof answer.url === "string" ? answer.url : "",
          code: typeof answer.code === "string" ? answer.code : "",
          itemCount: typeof answer.itemCount === "number" ? answer.itemCount : 0,
          counts: answer.counts && typeof answer.counts === "object" ? answer.counts : {},
          secretsExcluded: num(answer.secretsExcluded),
          listed: answer.listed === true,
          listError: typeof answer.listError === "string" ? answer.listError : "",
          heldBack: Array.isArray(answer.heldBack) ? answer.heldBack : [],
          leftOut: Array.isArray(answer.leftOut) ? answer.leftOut : [],
        });
        setPhase("done");
        return;
      }
      failure = String(answer?.error || "Could not create your public link.");
    } catch (e) {
      failure = messageOf(e) || "Could not create your public link.";
    } finally {
      inFlight.current = false;
    }
    setError(failure);
    setSignIn(isSignInError(failure));
    setPhase("error");
  };

  const copy = () => {
    if (!created?.url) return;
    navigator.clipboard?.writeText(created.url).then(() => {
      setCopied(true);
      setTimeout(() => setCopied(false), 1800);
    }, () => {});
  };

  const toggleBucket = (id: string) => setChoices((c) => {
    const chosen = c.buckets ?? [];
    return { ...c, buckets: chosen.includes(id) ? chosen.filter((b) => b !== id) : [...chosen, id] };
  });
  const tick = (key: "agents" | "skills" | "commands" | "mcp", label: string, note: string) => (
    <label className="mk-row" key={key}>
      <input type="checkbox" checked={choices[key]} onChange={(e) => setChoices((c) => ({ ...c, [key]: e.target.checked }))} />
      {label} <span className="mk-dim mk-small">{note}</span>
    </label>
  );

  return (
    <div className="mk-backdrop" onClick={close}>
      <div className="mk-dialog" role="dialog" aria-modal="true" onClick={(e) => e.stopPropagation()}>
        {phase === "loading" && <p className="mk-dim">Preparing your setup…</p>}
        {(phase === "ready" || phase === "creating") && (
          <>
            <div className="mk-dim mk-small">Public share link</div>
            <h2 style={{ margin: 0 }}>Create a public link</h2>
            <p className="mk-dim">Mint a public, shareable link to your Claude setup. Anyone with the link can view it and import it into their own Claude.</p>
            <p className="mk-warn"><b>This link is PUBLIC.</b> Anyone who has it can view and import these items. Secrets are always removed, but don't share anything you wouldn't post publicly.</p>
            <label className="mk-field">Link name
              <input value={name} maxLength={120} placeholder={DEFAULT_NAME} onChange={(e) => setName(e.target.value)} />
            </label>
            <div className="mk-field">
              <b>What's included</b>
              {!summary ? <span>Loading…</span> : total === 0 ? (
                <span className="mk-dim">No shareable setup detected yet. Add some skills, agents, or commands first.</span>
              ) : (
                <>
                  {tick("agents", "Agents", String(num(summary.agents)))}
                  {tick("skills", "Skills", String(num(summary.skills)))}
                  {tick("commands", "Commands", String(num(summary.commands)))}
                  {tick("mcp", "MCP servers", "off by default")}
                  {buckets.length > 0 && (
                    <>
                      <b>Company knowledge</b>
                      {buckets.map((b) => (
                        <label className="mk-row" key={b.id}>
                          <input type="checkbox" checked={(choices.buckets ?? []).includes(b.id)} onChange={() => toggleBucket(b.id)} />
                          {b.label} {typeof b.facts === "number" && <span className="mk-dim mk-small">{b.facts}</span>}
                        </label>
                      ))}
                    </>
                  )}
                </>
              )}
            </div>
            <label className="mk-row">
              <input type="checkbox" checked={listed} onChange={(e) => setListed(e.target.checked)} />
              List on the Marketplace (make it public & discoverable)
            </label>
            <p className="mk-dim mk-small">Anyone browsing the Marketplace can find and add this pack, not just people with the link.</p>
            {listed && (
              <label className="mk-field">
                <span>Category <span className="mk-dim">(optional)</span></span>
                <input value={category} maxLength={60} placeholder="e.g. Writing, Research, Coding" onChange={(e) => setCategory(e.target.value)} />
              </label>
            )}
            <p className="mk-dim mk-small">Secrets are scrubbed automatically before the link is created.</p>
            <div className="mk-row">
              <span className="mk-push" />
              <button type="button" className="btn" disabled={phase === "creating"} onClick={close}>Cancel</button>
              <button type="button" className="btn btn-primary" disabled={phase === "creating" || total === 0} onClick={() => void create()}>
                {phase === "creating" ? "Creating…" : "Create public link"}
              </button>
            </div>
          </>
        )}
        {phase === "done" && created && (
          <>
            <h2 style={{ margin: 0 }}>Your public link is ready</h2>
            <p>{`Anyone with this link can view and import ${plural(created.itemCount, "item")} from your setup.`}</p>
            <div className="mk-row mk-field">
              <input readOnly value={created.url} aria-label="Public link" onFocus={(e) => e.target.select()} style={{ flex: 1 }} />
              <button type="button" className="btn" onClick={copy}>{copied ? "Copied" : "Copy"}</button>
            </div>
            {created.listed && <p>Listed on the Marketplace.</p>}
            {created.listError && <p className="mk-warn" role="status">{created.listError}</p>}
            {created.secretsExcluded === 0 && <p className="mk-dim mk-small">Nothing in these items looked like a secret.</p>}
            {created.heldBack.length > 0 && (
              <div>
                <p>{`We held ${plural(created.heldBack.length, "item")} back because they look like they contain secrets. These never leave your machine.`}</p>
                {created.heldBack.map((item) => (
                  <div className="mk-row" key={`${item.type}:${item.name}`}>
                    {item.name}
                    {item.categories.map((c) => <span className="chip" key={c}>{underscoresAsSpaces(c)}</span>)}
                  </div>
                ))}
              </div>
            )}
            {created.leftOut.length > 0 && (
              <div>
                <p>{`The code keeps these items without ${plural(created.leftOut.length, "value")} that could be secret; whoever adds them fills those in:`}</p>
                {created.leftOut.map((entry) => (
                  <div className="mk-row mk-small" key={`${entry.name}:${entry.path}`}>
                    <b>{entry.name}</b> <code>{entry.path}</code> <span className="chip">{entry.category}</span>
                  </div>
                ))}
              </div>
            )}
            <div className="mk-row"><span className="mk-push" /><button type="button" className="btn btn-primary" onClick={close}>Done</button></div>
          </>
        )}
        {phase === "error" && (
          <>
            <h2 style={{ margin: 0 }}>Couldn't create the link</h2>
            <p role="alert">
              {signIn ? "Sign in on the Team tab first, then try creating the link again." : error || "Something went wrong. Please try again."}
            </p>
            <div className="mk-row">
              <span className="mk-push" />
              <button type="button" className="btn" onClick={close}>Close</button>
              {!signIn && <button type="button" className="btn btn-primary" onClick={() => void create()}>Try again</button>}
            </div>
          </>
        )}
      </div>
    </div>
  );
}

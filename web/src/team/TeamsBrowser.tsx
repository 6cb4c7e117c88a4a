// The user's teams with creating and joining on the left, and the selected
// team with its People, Shared and Settings tabs on the right.
import { useEffect, useRef, useState } from "react";
import { api } from "../api/apiObject";
import { SkeletonList } from "../ui";
import { chooseTeam, createTeam, joinTeam, readTeams, type Team } from "./teamAccount";
import { AdminChip, TeamPeopleTab } from "./TeamPeopleTab";
import { TeamSettingsTab, TeamSharedTab } from "./TeamTabs";

export const TEAM_TABS = [
  { key: "people", label: "People" },
  { key: "shared", label: "Shared" },
  { key: "settings", label: "Settings" },
] as const;
type TabKey = (typeof TEAM_TABS)[number]["key"];

function CodeField({ label, placeholder, onSubmit }: { label: string; placeholder: string; onSubmit: (text: string) => Promise<string | null> }) {
  const [text, setText] = useState("");
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState("");
  const submit = async () => {
    if (busy || text.trim() === "") return;
    setBusy(true);
    setError("");
    const failed = await onSubmit(text);
    setBusy(false);
    if (failed !== null) setError(failed);
    else setText("");
  };
  return (
    <div className="team-code-field">
      <div className="section-label">{label}</div>
      <div className="b-row">
        <input aria-label={placeholder} placeholder={placeholder} value={text} onChange={(e) => setText(e.target.value)}
          onKeyDown={(e) => e.key === "Enter" && void submit()} />
        <button type="button" className="btn" disabled={busy || text.trim() === ""} onClick={() => void submit()}>
          {busy ? "..." : label === "Create a team" ? "Create" : "Join"}
        </button>
      </div>
      {error && <div className="b-warn" role="alert">{error}</div>}
    </div>
  );
}

export function TeamsBrowser({ currentUserId }: { currentUserId: string | null }) {
  const [teams, setTeams] = useState<Team[] | null | "failed">(null);
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const [tabs, setTabs] = useState<Record<string, TabKey>>({});
  const selectedRef = useRef<string | null>(null);
  const latest = useRef(0);

  const load = async (preferred?: string | null) => {
    const asked = ++latest.current;
    const answer = await readTeams();
    if (asked !== latest.current) return;
    if (!answer) return setTeams("failed");
    selectedRef.current = chooseTeam(answer.teams, preferred, selectedRef.current);
    setSelectedId(selectedRef.current);
    setTeams(answer.teams);
  };
  useEffect(() => {
    void load();
    return () => {
      latest.current += 1;
    };
  }, []);

  const select = (id: string) => {
    selectedRef.current = id;
    setSelectedId(id);
    api.teamSetActive(id).catch(() => {});
  };
  const joined = async (outcome: { teamId: string | null } | { error: string }) => {
    if ("error" in outcome) return outcome.error;
    await load(outcome.teamId ?? undefined);
    return null;
  };
  const changed = (teamId?: string) => void (teamId !== undefined && teamId === selectedRef.current ? load(null) : load());

  if (teams === null) return <SkeletonList count={3} lines={2} />;
  if (teams === "failed") {
    return (
      <div className="b-warn" role="alert">
        Could not load your teams just now. <button type="button" className="btn-link" onClick={() => void load()}>Try again</button>
      </div>
    );
  }
  const selected = teams.find((t) => t.id === selectedId) ?? null;
  const tab = selected ? tabs[selected.id] ?? "people" : "people";
  return (
    <div className="team-browser">
      <div className="b-block team-list-card">
        <div className="section-label">Your teams</div>
        {teams.length === 0 ? <p className="muted">You are not on a team yet.</p> : teams.map((t) => (
          <button key={t.id} type="button" aria-pressed={t.id === selectedId} className={t.id === selectedId ? "nav-entry nav-current" : "nav-entry"}
            onClick={() => select(t.id)}>
            <span>{t.name}</span> <AdminChip role={t.role} />
            <span className="small muted">{t.syncMode === "auto" ? "auto sync" : "manual sync"}</span>
          </button>
        ))}
        <hr />
        <CodeField label="Create a team" placeholder="Team name" onSubmit={async (name) => joined(await createTeam(name))} />
        <CodeField label="Join with a code" placeholder="Paste invite code or link" onSubmit={async (code) => joined(await joinTeam(code))} />
      </div>
      <div className="team-main">
        {selected ? (
          <>
            <h2>{selected.name} <AdminChip role={selected.role} /></h2>
            <div className="team-cats" role="tablist">
              {TEAM_TABS.map((t) => (
                <button key={t.key} type="button" role="tab" aria-selected={t.key === tab} className={t.key === tab ? "chip chip-on" : "chip"}
                  onClick={() => setTabs((now) => ({ ...now, [selected.id]: t.key }))}>{t.label}</button>
              ))}
            </div>
            {tab === "people" && <TeamPeopleTab key={selected.id} team={selected} />}
            {tab === "shared" && <TeamSharedTab key={selected.id} team={selected} currentUserId={currentUserId} />}
            {tab === "settings" && <TeamSettingsTab key={selected.id} team={selected} onChanged={changed} />}
          </>
        ) : (
          <div className="b-block">
            <h3>Create or join a team</h3>
            <p>Create a team to share your Claude setup with people, or paste an invite code to join one someone sent you.</p>
          </div>
        )}
      </div>
    </div>
  );
}

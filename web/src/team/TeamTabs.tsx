// The Shared and Settings tabs of the classic teams browser.
import { useEffect, useState } from "react";
import { api } from "../api/apiObject";
import type { ShareCategoryKey } from "./shareModel";
import type { Team } from "./teamAccount";
import { refusal } from "./teamAnswers";
import { TeamShareCategories } from "./TeamShareCategories";
import { useTeamShares } from "./useTeamShares";

const SHARED_LINE =
  "Any active member can share into this team. Pick a category below, then \"Add\" to hand-pick exactly what you want to share. We exclude personal notes and anything with secrets, automatically.";

export function TeamSharedTab({ team, currentUserId }: { team: Team; currentUserId: string | null }) {
  const { pushes, members, load } = useTeamShares(team.id);
  const [category, setCategory] = useState<ShareCategoryKey>("agent");
  const [refreshing, setRefreshing] = useState(false);
  useEffect(() => setCategory("agent"), [team.id]);
  const refresh = async () => {
    if (refreshing) return;
    setRefreshing(true);
    await Promise.all([load(), api.claudemodeInventory(true).catch(() => null)]);
    setRefreshing(false);
  };
  return (
    <div className="team-shared-tab">
      <section className="b-block">
        <div className="team-add-head">
          <h3>Shared with this team</h3>
          <button type="button" className="btn" disabled={refreshing} onClick={() => void refresh()}>{refreshing ? "Refreshing..." : "Refresh"}</button>
        </div>
        <p>
          {SHARED_LINE}
          {team.syncMode === "auto"
            ? " This team is set to auto sync, so anything your teammates share is added to this machine for you."
            : " Press + on a teammate's item to add it to this machine. Nothing is installed until you do."}
        </p>
      </section>
      <TeamShareCategories team={team} pushes={pushes} members={members} currentUserId={currentUserId}
        activeCategory={category} onSelectCategory={setCategory} onChanged={load} />
    </div>
  );
}

type SyncMode = "manual" | "auto";

export function TeamSettingsTab({ team, onChanged }: { team: Team; onChanged: (teamId?: string) => void }) {
  const [mode, setMode] = useState<SyncMode>(team.syncMode === "auto" ? "auto" : "manual");
  const [name, setName] = useState(team.name ?? "");
  const [saving, setSaving] = useState(false);
  const [renaming, setRenaming] = useState(false);
  const [renameError, setRenameError] = useState("");
  const [leaving, setLeaving] = useState(false);
  const [deleting, setDeleting] = useState(false);
  const [error, setError] = useState("");
  const admin = team.role === "admin";
  const teamName = team.name ?? "this team";
  useEffect(() => {
    setMode(team.syncMode === "auto" ? "auto" : "manual");
    setName(team.name ?? "");
  }, [team.id, team.syncMode, team.name]);

  // One change: `setFlag` marks it running, `show` takes its error; true when it went through.
  const change = async (setFlag: (on: boolean) => void, show: (text: string) => void, work: () => Promise<unknown>, fallback: string) => {
    setFlag(true);
    show("");
    try {
      const failed = refusal(await work(), fallback);
      if (failed !== null) show(failed);
      return failed === null;
    } catch {
      show(fallback);
      return false;
    } finally {
      setFlag(false);
    }
  };
  const chooseMode = async (next: SyncMode) => {
    if (saving || next === mode) return;
    if (await change(setSaving, setError, () => api.teamSyncModeSet(team.id, next), "Could not change sync mode.")) {
      setMode(next);
      onChanged();
    }
  };
  const rename = async () => {
    const trimmed = name.trim();
    if (trimmed === "" || renaming || trimmed === team.name) return;
    if (await change(setRenaming, setRenameError, () => api.teamRename(team.id, trimmed), "Could not rename the team.")) onChanged();
  };
  const leave = async () => {
    if (leaving || !window.confirm(`Leave ${teamName}? Files this team shared with you will be removed from this machine.`)) return;
    if (await change(setLeaving, setError, () => api.teamLeave(team.id), "Could not leave this team.")) onChanged(team.id);
  };
  const remove = async () => {
    if (deleting || !window.confirm(`Delete ${teamName}? This removes it for everyone and cannot be undone.`)) return;
    if (await change(setDeleting, setError, () => api.teamDelete(team.id), "Could not delete this team.")) onChanged(team.id);
  };

  return (
    <div className="team-settings-tab">
      <section className="b-block">
        <h3>Sync</h3>
        <p>Choose how updates from this team install on this machine. This is per team: you can set another team to sync automatically while this one stays manual.</p>
        {(["manual", "auto"] as const).map((m) => (
          <label key={m} className="b-choice">
            <input type="radio" name={`sync-${team.id}`} checked={mode === m} disabled={saving} onChange={() => void chooseMode(m)} />
            <span className="t">{m === "manual" ? "Manual. I choose when to sync." : "Auto. Keep me up to date automatically."}</span>
          </label>
        ))}
      </section>
      {admin && (
        <section className="b-block">
          <h3>Team name</h3>
          <div className="b-row">
            <input aria-label="Team name" value={name} onChange={(e) => setName(e.target.value)} />
            <button type="button" className="btn" disabled={renaming || name.trim() === "" || name.trim() === team.name} onClick={() => void rename()}>
              {renaming ? "Saving..." : "Save"}
            </button>
          </div>
          {renameError && <div className="b-warn" role="alert">{renameError}</div>}
        </section>
      )}
      <section className="b-block">
        <h3>Leave team</h3>
        <button type="button" className="btn" disabled={leaving} onClick={() => void leave()}>{leaving ? "Leaving..." : `Leave ${teamName}`}</button>
        {admin && (
          <>
            <hr />
            <h3>Delete team</h3>
            <p>Deletes this team for everyone. This cannot be undone.</p>
            <button type="button" className="btn" disabled={deleting} onClick={() => void remove()}>{deleting ? "Deleting..." : `Delete ${teamName}`}</button>
          </>
        )}
        {error && <div className="b-warn" role="alert">{error}</div>}
      </section>
    </div>
  );
}

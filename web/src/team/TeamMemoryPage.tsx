// The settings page "Team memory": what the selected team shares, who shares
// and how teammates' items install on this computer.
import { useState } from "react";
import { api } from "../api/apiObject";
import { BlockLabel, Segmented } from "../settings/blocks/SettingsToggle";
import { SkeletonCard } from "../ui";
import type { ShareCategoryKey } from "./shareModel";
import type { Team } from "./teamAccount";
import { formatCount, refusal } from "./teamAnswers";
import { type TeamContext, useTeamContext } from "./TeamContext";
import { PendingInvitesList, SettingsPageHeader, TeamGate, TeamPicker } from "./TeamPageParts";
import { TeamShareCategories } from "./TeamShareCategories";
import { type PushesState, useTeamShares } from "./useTeamShares";
import type { Member } from "./shareModel";

type SyncMode = "manual" | "auto";

/** The three figures over the team's pushes and roster; null while unknown. */
export function teamFigures(pushes: PushesState, members: readonly Member[], team: Team) {
  const list = Array.isArray(pushes) ? pushes : null;
  const active = members.filter((m) => m.status === "active").length;
  return {
    items: list && list.reduce((n, p) => n + (p.items?.length ?? 0), 0),
    sharing: list && new Set(list.filter((p) => (p.items?.length ?? 0) > 0).map((p) => p.pack?.ownerUserId)).size,
    members: active > 0 ? active : Number(team.memberCount) || 0,
  };
}

function Figure({ label, value, line }: { label: string; value: number | null; line: React.ReactNode }) {
  return (
    <div className="team-figure">
      <div className="b-row-title">{label}</div>
      <div className="team-figure-n">{value === null ? "…" : formatCount(value)}</div>
      <div className="b-row-line">{line}</div>
    </div>
  );
}

function TeamMemoryBody({ ctx, team, onOpenMembers }: { ctx: TeamContext; team: Team; onOpenMembers?: () => void }) {
  const { pushes, members, load } = useTeamShares(team.id);
  const [category, setCategory] = useState<ShareCategoryKey>("agent");
  const [refreshing, setRefreshing] = useState(false);
  const [changing, setChanging] = useState(false);
  const [syncError, setSyncError] = useState("");
  const mode: SyncMode = team.syncMode === "auto" ? "auto" : "manual";
  const name = team.name ?? "this team";
  const figures = teamFigures(pushes, members, team);

  const refresh = async () => {
    if (refreshing) return;
    setRefreshing(true);
    await Promise.all([load(), api.claudemodeInventory(true).catch(() => null)]);
    setRefreshing(false);
  };
  const chooseMode = async (next: SyncMode) => {
    if (changing || next === mode) return;
    setChanging(true);
    setSyncError("");
    try {
      const failed = refusal(await api.teamSyncModeSet(team.id, next), "Could not change how updates install.");
      if (failed !== null) setSyncError(failed);
      else await ctx.loadTeams(team.id);
    } catch {
      setSyncError("Could not change how updates install.");
    } finally {
      setChanging(false);
    }
  };

  return (
    <div className="b-page">
      <SettingsPageHeader title="Team memory" meta={`What ${name} shares. Personal notes and anything with secrets are never shared.`}
        actions={<>
          <TeamPicker teams={Array.isArray(ctx.teams) ? ctx.teams : []} selectedId={team.id} onSelect={ctx.select} />
          <button type="button" className="btn" disabled={refreshing} onClick={() => void refresh()}>
            {refreshing ? "Refreshing..." : "Refresh"}
          </button>
        </>} />
      <PendingInvitesList onAccepted={() => void ctx.loadTeams()} />
      <div className="team-figures">
        <Figure label="Shared items" value={figures.items} line="Agents, skills, commands and knowledge" />
        <Figure label="People sharing" value={figures.sharing} line="Any active member can share" />
        <Figure label="Members" value={figures.members}
          line={<button type="button" className="btn-link" onClick={onOpenMembers}>Manage people and invites</button>} />
      </div>
      <section className="b-block">
        <BlockLabel>How updates install on this computer</BlockLabel>
        <div className="b-row">
          <div className="b-row-text">
            <div className="b-row-title">{mode === "auto" ? "Automatically" : "When I choose"}</div>
            <div className="b-row-line">
              {mode === "auto" ? "Anything a teammate shares is added to this computer for you."
                : "Press + on a teammate's item to add it here. Nothing installs until you do."}
            </div>
          </div>
          <div className="b-row-end">
            <Segmented label="How updates install" value={mode} disabled={changing} onChoose={(v) => void chooseMode(v)}
              options={[{ value: "manual", label: "Manual" }, { value: "auto", label: "Auto" }]} />
          </div>
        </div>
        {syncError && <div className="b-warn" role="alert">{syncError}</div>}
      </section>
      <section className="b-block">
        <BlockLabel>Shared with {name}</BlockLabel>
        {pushes === null ? <SkeletonCard lines={3} /> : (
          <TeamShareCategories team={team} pushes={pushes} members={members} currentUserId={ctx.userId}
            activeCategory={category} onSelectCategory={setCategory} onChanged={load} />
        )}
      </section>
    </div>
  );
}

export function TeamMemoryPage({ onOpenMembers }: { onOpenMembers?: () => void }) {
  const ctx = useTeamContext();
  return (
    <TeamGate ctx={ctx} title="Team memory"
      signInLede="Team memory is the memory and setup your team shares: agents, skills and company knowledge."
      noTeamLede="Create a team or join one to share agents, skills and company knowledge with the people you work with.">
      {(team) => <TeamMemoryBody key={team.id} ctx={ctx} team={team} onOpenMembers={onOpenMembers} />}
    </TeamGate>
  );
}

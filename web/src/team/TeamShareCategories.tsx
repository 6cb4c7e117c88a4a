// What is shared with one team, category by category, with the dialog that
// shares more. A pushes list that failed to load is said to have failed,
// and nothing can be shared until a good list arrived: a share sends the
// selection read from it with its own additions.
import { useState } from "react";
import { SkeletonList } from "../ui";
import { AddShareItemsDialog } from "./AddShareItemsDialog";
import { type Candidate, loadCandidates } from "./shareCandidates";
import { SharedCategoryList } from "./SharedCategoryList";
import {
  applyShareChange, categoryOf, leftOutOf, type Member, ownerLabelIn, ownShareSelection, SHARE_CATEGORIES, type ShareCategoryKey, sharedItemRows,
} from "./shareModel";
import { formatCount, refusal } from "./teamAnswers";
import { PUSHES_FAILED, type PushesState } from "./useTeamShares";
import "./team.css";

export type TeamShareCategoriesProps = {
  team: { id: string; syncMode?: string | null };
  pushes: PushesState;
  members: Member[];
  currentUserId: string | null;
  activeCategory: string;
  onSelectCategory: (key: ShareCategoryKey) => void;
  onChanged: () => Promise<unknown>;
};

export function TeamShareCategories({ team, pushes, members, currentUserId, activeCategory, onSelectCategory, onChanged }: TeamShareCategoriesProps) {
  const [open, setOpen] = useState(false);
  const [candidates, setCandidates] = useState<Candidate[] | null | "failed">(null);
  if (pushes === null) return <SkeletonList count={2} lines={2} />;
  if (pushes === "failed") return <div className="b-warn" role="alert">{PUSHES_FAILED}</div>;

  const owner = ownerLabelIn(members);
  const shown = categoryOf(activeCategory);
  const autoSync = team.syncMode === "auto";
  const ownKeys = ownShareSelection(pushes, currentUserId)[shown.field];
  const ownNames = sharedItemRows(pushes, shown.key, owner)
    .filter((r) => r.ownerUserId !== null && r.ownerUserId === currentUserId)
    .map((r) => r.name.trim().toLowerCase());

  const load = async (force: boolean) => {
    setCandidates(null);
    setCandidates((await loadCandidates(shown.key, ownKeys, ownNames, force)) ?? "failed");
  };
  const openDialog = () => {
    setOpen(true);
    void load(false);
  };
  const close = () => {
    setOpen(false);
    setCandidates(null);
  };
  // What was shared is shown as shared; what the answer left out stays in
  // the dialog with the reason, and the dialog stays open.
  const share = async (keys: string[]) => {
    const answer = await applyShareChange({ teamId: team.id, pushes, currentUserId, category: shown.key, add: keys });
    const failed = refusal(answer, "share failed");
    if (failed !== null) throw new Error(failed);
    const left = leftOutOf(answer, keys);
    if (left.length === 0) close();
    await onChanged();
    return left;
  };

  return (
    <div className="team-share">
      <div className="team-cats">
        {SHARE_CATEGORIES.map((c) => (
          <button key={c.key} type="button" aria-pressed={c.key === shown.key} className={c.key === shown.key ? "chip chip-on" : "chip"}
            onClick={() => onSelectCategory(c.key)}>
            {c.label} <span className="team-count">{formatCount(sharedItemRows(pushes, c.key, owner).length)}</span>
          </button>
        ))}
        <button type="button" className="btn btn-primary team-cats-add" onClick={openDialog}>Add {shown.label}</button>
      </div>
      <SharedCategoryList key={shown.key} team={team} category={shown.key} pushes={pushes} currentUserId={currentUserId}
        ownerName={owner} autoSync={autoSync} onChanged={onChanged} onOpenAdd={openDialog} />
      {open && (
        <AddShareItemsDialog label={shown.label} candidates={candidates} onClose={close} onConfirm={share}
          onRefresh={() => load(true)} />
      )}
    </div>
  );
}

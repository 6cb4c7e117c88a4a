// The list of one share category: the user's own items, which they can stop
// sharing, and teammates' items, which can be added to this machine and
// taken off it again. One change runs at a time.
import { useState } from "react";
import { api } from "../api/apiObject";
import { applyShareChange, categoryOf, type Push, type ShareCategoryKey, type SharedItemRow, sharedItemRows } from "./shareModel";
import { messageOf, refusal } from "./teamAnswers";

const ENTITY_LINE =
  "Sharing an entity shares what you know about it, and stays current: new memories about it are shared automatically. When a teammate adds it, the entity and the memories behind it are saved to their Memories, credited to this team. You can also share entities in bulk from the Entities page.";

export function SharedItemAction({ row, busy, autoSync, onAdd, onRemove }: {
  row: SharedItemRow; busy: boolean; autoSync: boolean; onAdd: () => void; onRemove: () => void;
}) {
  if (row.conflict) {
    const hint = row.itemType === "mcp"
      ? "You already have an MCP server with this name, set up with your own keys. Tavro never overwrites it."
      : "You already have your own version of this. Tavro never overwrites your files.";
    return <span className="chip" title={hint}>You have your own</span>;
  }
  if (row.duplicate) {
    return (
      <span className="chip" title="A teammate shared this same item and it is already on this machine. Remove that one first if you want this version instead.">
        {row.duplicateName} already exists
      </span>
    );
  }
  if (row.installed) {
    return (
      <span className="team-row-actions">
        <span className="chip chip-on">Added</span>
        <button type="button" className="btn btn-small" disabled={busy} onClick={onRemove}
          title="Remove this from this machine. Only files Tavro added are deleted.">{busy ? "..." : "Remove"}</button>
      </span>
    );
  }
  // What runs commands waits for the user's review on an auto sync team too.
  if (autoSync && !row.needsReview) {
    return <span className="chip" title="This team is set to auto sync. It will be added automatically.">Syncing automatically</span>;
  }
  const update = row.updateAvailable;
  return (
    <button type="button" className="btn btn-small" disabled={busy} onClick={onAdd}
      title={update ? "A newer version was shared. Update it on this machine." : "Add this to this machine."}
      aria-label={update ? `Update ${row.name} on this machine` : `Add ${row.name} to this machine`}>
      {busy ? "..." : update ? "Update" : "+"}
    </button>
  );
}

export type SharedCategoryListProps = {
  team: { id: string }; category: ShareCategoryKey; pushes: Push[]; currentUserId: string | null;
  ownerName: (userId: string | null) => string; autoSync: boolean;
  onChanged: () => Promise<unknown>; onOpenAdd: () => void;
};

export function SharedCategoryList({ team, category, pushes, currentUserId, ownerName, autoSync, onChanged, onOpenAdd }: SharedCategoryListProps) {
  const [busy, setBusy] = useState<string | null>(null);
  const [error, setError] = useState("");
  const [note, setNote] = useState("");
  const rows = sharedItemRows(pushes, category, ownerName);
  const label = categoryOf(category).label;

  // Runs one change; `work` answers the note to show, or throws the error text.
  const run = async (row: SharedItemRow, work: () => Promise<string>, failed: string) => {
    if (busy !== null) return;
    setBusy(row.itemKey);
    setError("");
    setNote("");
    try {
      const shown = await work();
      setNote(shown);
      await onChanged();
    } catch (failure) {
      setError(messageOf(failure) || failed);
    } finally {
      setBusy(null);
    }
  };
  const checked = async (answer: Promise<unknown>, fallback: string) => {
    const got = await answer;
    const text = refusal(got, fallback);
    if (text !== null) throw new Error(text);
    return got as { note?: unknown };
  };

  const removeOwn = (row: SharedItemRow) => run(row, async () => {
    const failed = "Could not remove that item.";
    await checked(applyShareChange({ teamId: team.id, pushes, currentUserId, category, remove: [row.itemKey] }).catch(() => {
      throw new Error(failed);
    }), failed);
    return "";
  }, "Could not remove that item.");
  const addHere = (row: SharedItemRow) => run(row, async () => {
    const got = await checked(api.configItemSync(row.pushId, row.itemKey, team.id), `Could not add "${row.name}".`);
    return typeof got.note === "string" && got.note !== "" ? got.note : `Added "${row.name}" to this machine.`;
  }, `Could not add "${row.name}".`);
  const removeHere = (row: SharedItemRow) => run(row, async () => {
    await checked(api.configItemUnsync(row.pushId, row.itemKey, team.id), `Could not remove "${row.name}" from this machine.`);
    return `Removed "${row.name}" from this machine.`;
  }, `Could not remove "${row.name}" from this machine.`);

  return (
    <div className="team-share-list">
      {category === "entity" && <p className="muted">{ENTITY_LINE}</p>}
      {error && <div className="b-warn" role="alert">{error}</div>}
      {note && <div className="b-note">{note}</div>}
      {rows.length > 0 ? (
        <ul className="team-rows">
          {rows.map((row) => {
            const own = row.ownerUserId !== null && row.ownerUserId === currentUserId;
            return (
              <li key={row.rowKey} className="team-row">
                <div className="team-row-text">
                  <div className="team-row-name">{row.name}</div>
                  <div className="team-row-line">{own ? "Shared by you" : `Shared by ${row.ownerLabel}`}{row.pinned ? " - pinned" : ""}</div>
                </div>
                {own ? (
                  <button type="button" className="btn btn-small" disabled={busy === row.itemKey} onClick={() => void removeOwn(row)}>
                    {busy === row.itemKey ? "..." : "Remove"}
                  </button>
                ) : (
                  <SharedItemAction row={row} busy={busy === row.itemKey} autoSync={autoSync}
                    onAdd={() => void addHere(row)} onRemove={() => void removeHere(row)} />
                )}
              </li>
            );
          })}
        </ul>
      ) : (
        <p className="muted">
          Nothing shared in {label.toLowerCase()} yet.{" "}
          <button type="button" className="btn-link" onClick={onOpenAdd}>Add some.</button>
        </p>
      )}
    </div>
  );
}

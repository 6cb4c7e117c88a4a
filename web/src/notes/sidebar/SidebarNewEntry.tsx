// "+ File" and "+ Folder" at the foot of the notes sidebar, each opening a
// name field in their place.
import { useRef, useState } from "react";

type Props = { create: (type: "file" | "folder", name: string) => void };

export function SidebarNewEntry({ create }: Props) {
  const [entry, setEntry] = useState<{ type: "file" | "folder"; name: string } | null>(null);
  // Enter closes the field and the field's blur follows; only the first may create.
  const open = useRef(false);

  const start = (type: "file" | "folder") => {
    open.current = true;
    setEntry({ type, name: "" });
  };
  const finish = (commit: boolean) => {
    if (!open.current || !entry) return;
    open.current = false;
    setEntry(null);
    if (commit) create(entry.type, entry.name);
  };

  if (!entry) {
    return (
      <div className="ns-new">
        <button type="button" className="ns-text-btn" onClick={() => start("file")}>+ File</button>
        <button type="button" className="ns-text-btn" onClick={() => start("folder")}>+ Folder</button>
      </div>
    );
  }
  return (
    <div className="ns-new">
      <input autoFocus className="ns-new-input" value={entry.name}
        placeholder={entry.type === "file" ? "note name…" : "folder name…"}
        onChange={(e) => setEntry({ ...entry, name: e.target.value })}
        onKeyDown={(e) => {
          if (e.key === "Enter") finish(true);
          else if (e.key === "Escape") finish(false);
        }}
        onBlur={() => finish(true)} />
    </div>
  );
}

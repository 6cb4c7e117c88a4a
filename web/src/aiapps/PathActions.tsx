// "Open" and "Reveal" beside a setup file's path.
import { api } from "../api";

export function PathActions({ path, onOpen }: { path?: string; onOpen?: (path: string) => void }) {
  if (!path) return null;
  return (
    <>
      {onOpen && <button type="button" className="btn btn-link" onClick={() => onOpen(path)}>Open</button>}
      <button type="button" className="btn btn-link" onClick={() => void api.revealPath(path).catch(() => {})}>Reveal</button>
    </>
  );
}

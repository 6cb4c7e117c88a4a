// "Open" and "Reveal" beside a setup file's path.
import { api } from "../api";

export function PathActions({ path, onOpen, look = "btn-link" }: {
  path?: string; onOpen?: (path: string) => void; look?: "btn-link" | "btn-small";
}) {
  if (!path) return null;
  return (
    <>
      {onOpen && <button type="button" className={`btn ${look}`} onClick={() => onOpen(path)}>Open</button>}
      <button type="button" className={`btn ${look}`} onClick={() => void api.revealPath(path).catch(() => {})}>Reveal</button>
    </>
  );
}

// Local sound and video for the web view's player. Its media player does not
// take `tavfile:` sources, so a local file is read in ranges into a blob that
// the player can take, up to a stated size; a larger file is not read at all.
import { useEffect, useState } from "react";

export const MEDIA_LIMIT = 64 * 1024 * 1024;
const PIECE = 4 * 1024 * 1024;

export const TOO_LARGE_TEXT = "This file is over 64 MB, too large to play here. Open it in its own app.";

type Fetch = (url: string, init?: RequestInit) => Promise<Response>;

const totalOf = (response: Response) => {
  const range = response.headers.get("Content-Range");
  const total = range && range.includes("/") ? Number(range.split("/")[1]) : NaN;
  return Number.isFinite(total) ? total : null;
};

async function piece(url: string, start: number, end: number, get: Fetch): Promise<Response> {
  const response = await get(url, { headers: { Range: `bytes=${start}-${end}` } });
  if (response.status !== 206 && !response.ok) {
    throw new Error(response.status === 403 ? "Tavro can't open this file." : "Could not read this file.");
  }
  return response;
}

/** The file's bytes as a blob, or a refusal when it is over `limit` or unreadable. */
export async function readMediaBlob(url: string, limit = MEDIA_LIMIT, get: Fetch = fetch, size = PIECE): Promise<Blob> {
  const first = await piece(url, 0, size - 1, get);
  const type = first.headers.get("Content-Type") ?? "";
  const buffers: ArrayBuffer[] = [await first.arrayBuffer()];
  const total = first.status === 206 ? totalOf(first) : buffers[0].byteLength;
  if (total === null) throw new Error("Could not read this file.");
  if (total > limit) throw new Error(TOO_LARGE_TEXT);
  let have = buffers[0].byteLength;
  while (have < total) {
    const next = await piece(url, have, Math.min(have + size, total) - 1, get);
    const buffer = await next.arrayBuffer();
    if (buffer.byteLength === 0) throw new Error("Could not read this file.");
    buffers.push(buffer);
    have += buffer.byteLength;
  }
  return new Blob(buffers, { type });
}

export type MediaSource = { src: string | null; error: string | null };

/** A source the player takes: web addresses as they are, local files as a blob address. */
export function useMediaSource(url: string, remote: boolean, enabled = true): MediaSource {
  const direct = remote || /^(https?|data|blob):/i.test(url);
  const [state, setState] = useState<MediaSource>({ src: direct ? url : null, error: null });
  useEffect(() => {
    if (direct) {
      setState({ src: url, error: null });
      return;
    }
    setState({ src: null, error: null });
    if (!enabled || !url) return;
    let current = true;
    let made: string | null = null;
    const [address, fragment] = url.split("#");
    readMediaBlob(address).then(
      (blob) => {
        if (!current) return;
        made = URL.createObjectURL(blob);
        setState({ src: fragment ? `${made}#${fragment}` : made, error: null });
      },
      (e) => current && setState({ src: null, error: e instanceof Error ? e.message : "Could not read this file." }),
    );
    return () => {
      current = false;
      if (made) URL.revokeObjectURL(made);
    };
  }, [url, direct, enabled]);
  return state;
}

// The Google Drive HTTP API as the Drive connector uses it: the files it can
// read as text, each file's text (Google Docs, Sheets and Slides exported,
// text files downloaded), and the changes since a saved position. A refused
// access token is renewed once and the request tried again.
import { googleEndpoints, accessToken } from "./google_sign_in.js";

export const MAX_FILE_BYTES = 1_000_000;
const REQUEST_TIMEOUT_MS = 30_000;

export const NATIVE_KINDS = {
  "application/vnd.google-apps.document": { kind: "document", exportAs: "text/plain" },
  "application/vnd.google-apps.spreadsheet": { kind: "spreadsheet", exportAs: "text/csv" },
  "application/vnd.google-apps.presentation": { kind: "presentation", exportAs: "text/plain" },
};
const TEXT_TYPES = ["text/plain", "text/markdown"];
const READABLE = [...Object.keys(NATIVE_KINDS), ...TEXT_TYPES];
const FILE_FIELDS = "id,name,mimeType,modifiedTime,size,trashed";

export class DriveError extends Error {
  constructor(code) {
    super(`Google Drive: ${code}`);
    this.code = code;
  }
}

export function isReadable(file) {
  return READABLE.includes(file?.mimeType) && file.trashed !== true;
}

async function driveFetch(context, path, query, { raw = false } = {}) {
  const { driveUrl } = googleEndpoints(context.db);
  const url = `${driveUrl}${path}${query ? `?${new URLSearchParams(query)}` : ""}`;
  for (const force of [false, true]) {
    const token = await accessToken(context, { force });
    if (!token) throw new DriveError("reauth_required");
    let response;
    try {
      response = await fetch(url, { headers: { authorization: `Bearer ${token}` },
        signal: AbortSignal.timeout(REQUEST_TIMEOUT_MS) });
    } catch {
      throw new DriveError("unreachable");
    }
    if (response.status === 401 && !force) continue;
    if (response.status === 401) throw new DriveError("reauth_required");
    if (!response.ok) throw new DriveError(response.status === 404 ? "not_found" : "unreachable");
    if (!raw) return response.json();
    const text = await response.text();
    if (Buffer.byteLength(text) > MAX_FILE_BYTES) throw new DriveError("too_large");
    return text;
  }
  throw new DriveError("reauth_required");
}

const quoted = (text) => `'${text.replace(/\\/g, "\\\\").replace(/'/g, "\\'")}'`;

// One page of the readable files, newest first, whose name holds `search`.
export async function listFiles(context, { search = "", pageToken = null, pageSize = 100 } = {}) {
  const types = READABLE.map((type) => `mimeType = ${quoted(type)}`).join(" or ");
  let q = `trashed = false and (${types})`;
  if (search !== "") q += ` and name contains ${quoted(search)}`;
  const query = { q, pageSize: String(pageSize), orderBy: "modifiedTime desc",
    fields: `nextPageToken,files(${FILE_FIELDS})` };
  if (pageToken) query.pageToken = pageToken;
  const answer = await driveFetch(context, "/files", query);
  return { files: (answer.files ?? []).filter(isReadable), nextPageToken: answer.nextPageToken ?? null };
}

export async function fileInfo(context, id) {
  return driveFetch(context, `/files/${encodeURIComponent(id)}`, { fields: FILE_FIELDS });
}

// The file's content as text.
export async function fileText(context, file) {
  const native = NATIVE_KINDS[file.mimeType];
  const id = encodeURIComponent(file.id);
  if (native) return driveFetch(context, `/files/${id}/export`, { mimeType: native.exportAs }, { raw: true });
  if (Number(file.size) > MAX_FILE_BYTES) throw new DriveError("too_large");
  return driveFetch(context, `/files/${id}`, { alt: "media" }, { raw: true });
}

export async function startPosition(context) {
  return (await driveFetch(context, "/changes/startPageToken")).startPageToken;
}

// The files changed since `position`, and the position to ask from next time.
export async function changesSince(context, position) {
  const changed = new Map();
  let pageToken = position;
  for (;;) {
    const answer = await driveFetch(context, "/changes", { pageToken,
      fields: `nextPageToken,newStartPageToken,changes(fileId,removed,file(${FILE_FIELDS}))` });
    for (const change of answer.changes ?? []) changed.set(change.fileId, change.removed ? null : change.file ?? null);
    if (answer.nextPageToken) pageToken = answer.nextPageToken;
    else return { changed, position: answer.newStartPageToken ?? pageToken };
  }
}

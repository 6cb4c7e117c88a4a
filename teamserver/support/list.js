// The support requests as the staff read them: the newest first, each with
// who sent it, what it is about, whether it was mailed, and its message.
export async function supportRequests(db, { limit = 20, since = 0 } = {}) {
  const rows = await db.all(
    `SELECT r.id, r.email, r.request_type, r.message, r.app_version, r.platform, r.created_at, r.mailed, r.thread,
       (SELECT COUNT(*) FROM support_images i WHERE i.request_id = r.id) AS images
     FROM support_requests r WHERE r.created_at >= ? ORDER BY r.created_at DESC, r.id LIMIT ?`,
    [since, limit],
  );
  return rows.map((row) => ({
    id: row.id,
    email: row.email,
    requestType: row.request_type,
    message: row.message,
    appVersion: row.app_version,
    platform: row.platform,
    createdAt: Number(row.created_at),
    mailed: Number(row.mailed) === 1,
    thread: row.thread ?? null,
    images: Number(row.images),
  }));
}

export function formatRequest(request) {
  const head = [
    new Date(request.createdAt).toISOString(),
    request.requestType,
    `from ${request.email}`,
    request.mailed ? "mailed" : "not mailed",
    request.images ? `${request.images} image${request.images === 1 ? "" : "s"}` : null,
    request.thread ? `chat ${request.thread}` : null,
  ].filter(Boolean).join(" · ");
  const about = `Version ${request.appVersion || "unknown"}, ${request.platform || "unknown platform"}, request ${request.id}`;
  return `${head}\n${about}\n\n${request.message}\n`;
}

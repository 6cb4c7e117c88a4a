// The envelope every route answers in: { ok, data } or { ok: false, error }.

export function okReply(data) {
  return data === undefined ? { ok: true } : { ok: true, data };
}

export function errorReply(error) {
  return { ok: false, error: String(error) };
}

// A stand-in for RunPod's GraphQL API on 127.0.0.1: it takes one key (sent
// as a bearer token) and answers the account's credit; any other key is
// refused with 401. `refuseAll()` turns it against every key, as when the
// user deletes the key on RunPod's side; with `failing` set it answers a
// GraphQL error that quotes the token it was given.
import { startFakeServer } from "../models/fakes.js";

export async function fakeRunpod(t, { key, balance = 12.5 } = {}) {
  let accepted = key;
  const graphql = (request) => {
    if (fake.failing) return { errors: [{ message: `internal error for ${request.headers.authorization}` }] };
    if (request.headers.authorization !== `Bearer ${accepted}`) return { status: 401, body: { error: "Unauthorized" } };
    if (/myself\s*{\s*clientBalance/.test(request.body?.query ?? "")) return { data: { myself: { clientBalance: fake.balance } } };
    return { errors: [{ message: "unknown query" }] };
  };
  const fake = await startFakeServer(t, { "POST /graphql": graphql });
  fake.balance = balance;
  fake.failing = false;
  fake.api = `${fake.url}/graphql`;
  fake.refuseAll = () => {
    accepted = null;
  };
  return fake;
}

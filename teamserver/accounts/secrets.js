// Passwords and e-mailed codes are kept only as scrypt hashes with a salt of
// their own; scrypt runs on libuv's thread pool, off the request loop.
// Passwords take the configured cost, by default the current recommended one
// (N = 2^17, 128 MiB); a hash of a lower cost is upgraded at the next
// sign-in. A six-digit code cannot be kept safe by hashing cost, only by its
// expiry and its try limits, so codes keep the lighter cost.
import { scrypt, randomBytes, timingSafeEqual } from "node:crypto";

export const RECOMMENDED_PASSWORD_COST = 17;
export const PASSWORD_COSTS = { min: 10, max: 20 };
const CODE_COST = { N: 2 ** 14, r: 8, p: 1 };
const KEY_LENGTH = 32;

const passwordCost = (log2 = RECOMMENDED_PASSWORD_COST) => ({ N: 2 ** log2, r: 8, p: 1 });

// scrypt needs 128 * N * r bytes; twice the highest cost a setting may ask
// for leaves room, and a stored hash asking for more is refused unread.
const MAX_MEMORY = 2 * 128 * 2 ** PASSWORD_COSTS.max * 8;

function derive(secret, salt, cost) {
  return new Promise((resolve, reject) => {
    scrypt(secret, salt, KEY_LENGTH, { ...cost, maxmem: MAX_MEMORY }, (error, key) => (error ? reject(error) : resolve(key)));
  });
}

async function hashWith(secret, cost) {
  const salt = randomBytes(16);
  const key = await derive(secret, salt, cost);
  return `scrypt$${cost.N}$${cost.r}$${cost.p}$${salt.toString("base64")}$${key.toString("base64")}`;
}

// `log2` is the setting's cost, log2 of scrypt's N.
export const hashPassword = (password, log2) => hashWith(password, passwordCost(log2));

export const hashCode = (code) => hashWith(code, CODE_COST);

function parse(stored) {
  const parts = String(stored ?? "").split("$");
  if (parts.length !== 6 || parts[0] !== "scrypt") return null;
  const [, N, r, p, salt, hash] = parts;
  const cost = { N: Number(N), r: Number(r), p: Number(p) };
  if (![cost.N, cost.r, cost.p].every(Number.isSafeInteger) || 128 * cost.N * cost.r * cost.p > MAX_MEMORY) return null;
  return { cost, salt: Buffer.from(salt, "base64"), hash: Buffer.from(hash, "base64") };
}

export async function secretMatches(secret, stored) {
  const parsed = parse(stored);
  if (!parsed) return false;
  const key = await derive(secret, parsed.salt, parsed.cost);
  return key.length === parsed.hash.length && timingSafeEqual(key, parsed.hash);
}

export function passwordNeedsUpgrade(stored, log2) {
  const parsed = parse(stored);
  const wanted = passwordCost(log2);
  return parsed !== null && (parsed.cost.N < wanted.N || parsed.cost.r < wanted.r);
}

// A password hash that matches nothing, checked for an address without an
// account or a password, so that such a sign-in takes as long as a real one.
const decoys = new Map();
export async function checkDecoy(password, log2 = RECOMMENDED_PASSWORD_COST) {
  if (!decoys.has(log2)) decoys.set(log2, hashPassword(randomBytes(16).toString("hex"), log2));
  await secretMatches(password, await decoys.get(log2));
  return false;
}

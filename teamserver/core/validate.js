// Readers of request members: each either answers a clean value or refuses
// with a sentence naming the member, so callers see what to mend.
import { refuse } from "./refusal.js";

export function text(body, key, { optional = false, max = 500, min = 1 } = {}) {
  const value = body[key];
  if (value === undefined || value === null) {
    if (optional) return null;
    refuse(400, `${key} is required`);
  }
  if (typeof value !== "string") refuse(400, `${key} must be text`);
  const trimmed = value.trim();
  if (trimmed.length < min) {
    if (optional && trimmed.length === 0) return null;
    refuse(400, min > 1 ? `${key} must have at least ${min} characters` : `${key} must not be empty`);
  }
  if (trimmed.length > max) refuse(400, `${key} is longer than ${max} characters`);
  // Names, addresses and keys end up in mail headers and file names: one line.
  if (max <= 500 && /[\u0000-\u001f\u007f]/.test(trimmed)) refuse(400, `${key} must be one line of text`);
  return trimmed;
}

export function oneOf(body, key, allowed, { optional = false } = {}) {
  const value = text(body, key, { optional });
  if (value !== null && !allowed.includes(value)) refuse(400, `${key} must be one of ${allowed.join(", ")}`);
  return value;
}

export function list(body, key, { optional = true, max = 1000 } = {}) {
  const value = body[key];
  if (value === undefined || value === null) {
    if (optional) return [];
    refuse(400, `${key} is required`);
  }
  if (!Array.isArray(value)) refuse(400, `${key} must be a list`);
  if (value.length > max) refuse(400, `${key} holds more than ${max} entries`);
  return value;
}

const EMAIL = /^[^\s@]+@[^\s@]+\.[^\s@]{2,}$/;

export function email(body, key = "email", { optional = false } = {}) {
  const value = text(body, key, { optional, max: 254 });
  if (value === null) return null;
  if (!EMAIL.test(value)) refuse(400, `${key} is not an e-mail address`);
  return value.toLowerCase();
}

export function integer(body, key, { optional = true, min = -Infinity } = {}) {
  const value = body[key];
  if (value === undefined || value === null || value === "") {
    if (optional) return null;
    refuse(400, `${key} is required`);
  }
  const number = typeof value === "string" ? Number(value) : value;
  if (!Number.isSafeInteger(number) || number < min) refuse(400, `${key} must be a whole number`);
  return number;
}

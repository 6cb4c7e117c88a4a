// Identifiers, tokens and the hashes under which tokens and codes are kept.
import { randomBytes, createHash, randomInt } from "node:crypto";

export const newId = () => randomBytes(12).toString("base64url");

export const newToken = () => randomBytes(32).toString("base64url");

export const sixDigits = () => String(randomInt(0, 1_000_000)).padStart(6, "0");

// Tokens and join codes are long random texts, so one SHA-256 is enough to
// keep the database from holding a usable copy.
export const tokenHash = (token) => createHash("sha256").update(token).digest("hex");

// Held mail is sealed to the collecting device's public key: a fresh
// AES-256-GCM key per message, wrapped with RSA-OAEP (SHA-256). The server
// keeps only the public half, so it cannot open what it holds.
import { createCipheriv, createHash, createPublicKey, publicEncrypt, randomBytes, constants } from "node:crypto";
import { refuse } from "../core/refusal.js";

const MIN_MODULUS_BITS = 2048;

// The PEM text of a device's RSA public key, checked; refuses anything else.
export function devicePublicKey(pem) {
  let key;
  try {
    key = createPublicKey(pem);
  } catch {
    refuse(400, "publicKey is not a public key");
  }
  if (key.asymmetricKeyType !== "rsa" || key.asymmetricKeyDetails.modulusLength < MIN_MODULUS_BITS)
    refuse(400, `publicKey must be an RSA key of at least ${MIN_MODULUS_BITS} bits`);
  return key.export({ type: "spki", format: "pem" });
}

// Names a key without showing it: the device sends the same to ask for mail sealed to it.
export const keyIdOf = (pem) => createHash("sha256").update(createPublicKey(pem).export({ type: "spki", format: "der" })).digest("hex");

export function seal(publicKeyPem, bytes) {
  const key = randomBytes(32);
  const iv = randomBytes(12);
  const cipher = createCipheriv("aes-256-gcm", key, iv);
  const data = Buffer.concat([cipher.update(bytes), cipher.final()]);
  const wrapped = publicEncrypt({ key: publicKeyPem, oaepHash: "sha256", padding: constants.RSA_PKCS1_OAEP_PADDING }, key);
  return {
    key: wrapped.toString("base64"),
    iv: iv.toString("base64"),
    tag: cipher.getAuthTag().toString("base64"),
    data: data.toString("base64"),
  };
}

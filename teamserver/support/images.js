// Screenshots sent with a support message: PNG, JPEG or WebP, at most three,
// at most 5 MiB each once decoded, and their bytes must be what their type says.
import { refuse } from "../core/refusal.js";

export const MAX_IMAGES = 3;
export const MAX_IMAGE_BYTES = 5 * 1024 * 1024;

const SIGNATURES = {
  "image/png": (bytes) => bytes.subarray(0, 8).equals(Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])),
  "image/jpeg": (bytes) => bytes[0] === 0xff && bytes[1] === 0xd8 && bytes[2] === 0xff,
  "image/webp": (bytes) => bytes.subarray(0, 4).toString("latin1") === "RIFF" && bytes.subarray(8, 12).toString("latin1") === "WEBP",
};

const BASE64 = /^[A-Za-z0-9+/]*={0,2}$/;

export function readImages(value) {
  if (value === undefined || value === null) return [];
  if (!Array.isArray(value)) refuse(400, "images must be a list");
  if (value.length > MAX_IMAGES) refuse(400, `You can attach up to ${MAX_IMAGES} images.`);
  return value.map((image, index) => {
    if (!image || typeof image !== "object") refuse(400, `images[${index}] must be an object`);
    const type = image.type;
    if (!SIGNATURES[type]) refuse(400, "Only PNG, JPG or WebP images can be attached.");
    const name = typeof image.name === "string" && image.name.trim() !== "" ? image.name.trim().slice(0, 200) : "image";
    if (typeof image.data !== "string" || image.data.length % 4 !== 0 || !BASE64.test(image.data))
      refuse(400, `${name} is not Base64 image data.`);
    if ((image.data.length / 4) * 3 > MAX_IMAGE_BYTES + 2) refuse(413, `${name} is over 5 MB.`);
    const bytes = Buffer.from(image.data, "base64");
    if (bytes.length > MAX_IMAGE_BYTES) refuse(413, `${name} is over 5 MB.`);
    if (!SIGNATURES[type](bytes)) refuse(400, `${name} is not a ${type.slice(6).toUpperCase()} image.`);
    return { name, type, bytes };
  });
}

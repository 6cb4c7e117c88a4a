// The screenshots a support message may carry: PNG, JPEG or WebP, at most
// 5 MB each and three in all, checked file by file as they are added.
export const IMAGE_TYPES = ["image/png", "image/jpeg", "image/webp"];
export const MAX_IMAGE_BYTES = 5 * 1024 * 1024;
export const MAX_IMAGES = 3;

export type Attached = { id: string; file: File; url: string };

export const randomId = () => Math.random().toString(36).slice(2, 10);

/** The files that may join `attached`, in order, and the last notice raised (null when none was refused). */
export function acceptImages(files: File[], attached: number): { accepted: File[]; notice: string | null } {
  const accepted: File[] = [];
  let notice: string | null = null;
  for (const file of files) {
    if (attached + accepted.length >= MAX_IMAGES) {
      notice = `You can attach up to ${MAX_IMAGES} images.`;
      break;
    }
    if (!IMAGE_TYPES.includes(file.type)) {
      notice = "Only PNG, JPG or WebP images can be attached.";
      continue;
    }
    if (file.size > MAX_IMAGE_BYTES) {
      notice = `${file.name || "That image"} is over 5 MB.`;
      continue;
    }
    accepted.push(file);
  }
  return { accepted, notice };
}

/** The Base64 part of a file read as a data URL. */
export function readBase64(file: File): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => {
      const text = String(reader.result ?? "");
      const comma = text.indexOf(",");
      if (comma < 0) reject(new Error("not a data URL"));
      else resolve(text.slice(comma + 1));
    };
    reader.onerror = () => reject(reader.error ?? new Error("unreadable"));
    reader.readAsDataURL(file);
  });
}

/** "macos", "windows" or "other", from what the browser says of its platform. */
export function platformValue(nav: Navigator | undefined = typeof navigator === "undefined" ? undefined : navigator): string {
  if (!nav) return "other";
  const data = (nav as Navigator & { userAgentData?: { platform?: string } }).userAgentData?.platform ?? "";
  const text = [data, nav.platform ?? "", nav.userAgent ?? ""].join(" ").toLowerCase();
  if (text.includes("mac")) return "macos";
  if (text.includes("win")) return "windows";
  return "other";
}

export const PLATFORM_LABELS: Record<string, string> = { macos: "macOS", windows: "Windows", other: "Other OS" };

export const EMAIL_TEST = /^[^\s@]+@[^\s@]+\.[^\s@]{2,}$/;

// The look chosen in the icon picker, where it starts from and what saving
// it sends.
import type { MarkBot } from "../../ui/botLooks";

type Avatar = NonNullable<MarkBot["avatar"]>;

export type IconChoice =
  | { kind: "kept" }
  | { kind: "upload"; url: string | null }
  | { kind: "pack"; pack: string; pic: string }
  | { kind: "emoji"; emoji: string; tint?: string }
  | { kind: "cut"; cut: string; tint?: string }
  | { kind: "default" };

export const MARKS = ["play", "ring", "lens", "dots", "headline", "stroke", "line", "half", "text", "note", "chevron", "dot", "bar", "cross", "slash", "tri"];
export const EMOJI = ["🦊", "🦉", "🐙", "🐝", "🌱", "🍀", "🌙", "⚡", "🔥", "🎯", "📈", "✍️", "📬", "🎬", "🧠", "🛠️"];
export const PICTURE_EXTENSIONS = ["png", "jpg", "jpeg", "webp", "gif", "svg"];
export const PICTURE_TYPES = ["image/png", "image/jpeg", "image/webp", "image/gif", "image/svg+xml"];

export function choiceOf(avatar: Avatar | null | undefined): IconChoice {
  const a = avatar ?? {};
  if (a.src) return { kind: "kept" };
  if (a.pack && a.pic) return { kind: "pack", pack: a.pack, pic: a.pic };
  if (a.emoji) return { kind: "emoji", emoji: a.emoji, tint: a.tint };
  if (a.cut) return { kind: "cut", cut: a.cut, tint: a.tint };
  return { kind: "default" };
}

export const hasOwnLook = (a: Avatar | null | undefined) => Boolean(a && (a.src || a.emoji || a.cut || (a.pack && a.pic)));

export const isPicturePath = (path: string) => PICTURE_EXTENSIONS.includes(path.split(".").pop()?.toLowerCase() ?? "");

/** The avatar the preview draws for a choice that is not an upload. */
export function previewAvatar(choice: IconChoice, current: Avatar | null | undefined): Avatar | null {
  if (choice.kind === "kept") return current ?? null;
  if (choice.kind === "pack") return { pack: choice.pack, pic: choice.pic };
  if (choice.kind === "emoji") return { emoji: choice.emoji, tint: choice.tint };
  if (choice.kind === "cut") return { cut: choice.cut, tint: choice.tint };
  return null;
}

/** The icon members of bots_set_icon for a choice; the default mark sends none. */
export function iconArgs(choice: IconChoice): Record<string, unknown> {
  const tinted = (look: Record<string, string>, tint?: string) => (tint ? { ...look, tint } : look);
  if (choice.kind === "pack") return { icon: { pack: choice.pack, pic: choice.pic } };
  if (choice.kind === "emoji") return { icon: tinted({ emoji: choice.emoji }, choice.tint) };
  if (choice.kind === "cut") return { icon: tinted({ cut: choice.cut }, choice.tint) };
  return {};
}

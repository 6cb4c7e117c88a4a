// The words of the pack detail view that depend on the pack's numbers.
import { homePathDisplay } from "../ui";

export type Obj = Record<string, unknown>;
export const obj = (v: unknown): Obj => (v && typeof v === "object" && !Array.isArray(v) ? (v as Obj) : {});
export const text = (v: unknown) => (v === undefined || v === null ? "" : String(v));

export const PACK_DISCLAIMER =
  "Packs are distilled and paraphrased from the public work of the named experts. Tavro is not affiliated with, "
  + "sponsored by, or endorsed by them; their names identify the source of the ideas, nothing more.";

export const NOTHING_SAVED_PICK =
  "Tavro's brain isn't running, so nothing was saved yet. Your pick is kept here and becomes a memory once it is back.";
export const NOTHING_SAVED_MEMORIES =
  "Tavro's brain isn't running, so nothing was saved yet. Try again once it is back.";

const memoryWord = (n: number) => (n === 1 ? "memory" : "memories");

export function beforePickLine(unlocks: number): string {
  return `Pick one and Tavro saves that stance as a memory you own, then adds ${unlocks} more ${memoryWord(unlocks)}`
    + " that fit your choice to the list below. You can switch your pick anytime.";
}

export function afterPickLine(option: string, unlocks: number): string {
  return ` "${option}" is now a memory in your brain, and ${unlocks} ${memoryWord(unlocks)} from this school `
    + `${unlocks === 1 ? "is" : "are"} unlocked below. Pick the other option anytime to switch.`;
}

export function addButtonLabel(selected: number): string {
  return `Add ${selected > 0 ? selected : ""} selected`;
}

export function fileHome(where: unknown): string {
  return typeof where === "string" && where !== "" ? where : homePathDisplay("Notes/Playbooks");
}

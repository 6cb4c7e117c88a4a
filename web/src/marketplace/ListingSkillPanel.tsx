// Hands the listing skill to the user's AI assistant: copied, saved as a
// file, or the marketplace's own pages.
import { useState } from "react";
import { api, HAS_DESKTOP_SHELL } from "../api";
import { chooseSaveTarget } from "../api/windowControls";
import type { ShowToast } from "../ui/toast";
import { ListingSkill, SKILL_PAGE, SUBMIT_PAGE } from "./listingSkill";

export type SkillSeams = {
  copy: (text: string) => Promise<void>;
  /** The chosen path, or null when the user cancels. */
  chooseTarget: () => Promise<string | null>;
  write: (path: string, content: string) => Promise<unknown>;
  download: (text: string) => void;
  desktop: boolean;
};

function download(text: string) {
  const url = URL.createObjectURL(new Blob([text], { type: "text/markdown" }));
  const a = document.createElement("a");
  a.href = url;
  a.download = "SKILL.md";
  a.click();
  URL.revokeObjectURL(url);
}

export const DESKTOP_SKILL_SEAMS: SkillSeams = {
  copy: (text) => navigator.clipboard.writeText(text),
  chooseTarget: () => chooseSaveTarget("SKILL.md", [{ name: "Markdown", extensions: ["md"] }]),
  write: (path, content) => Promise.resolve(api.writeFile(path, content)),
  download,
  desktop: HAS_DESKTOP_SHELL,
};

export function ListingSkillPanel({ toast, open, seams = DESKTOP_SKILL_SEAMS }: {
  toast: ShowToast; open: (url: string) => Promise<unknown>; seams?: SkillSeams;
}) {
  const [running, setRunning] = useState(false);
  const copy = async () => {
    try {
      await seams.copy(ListingSkill);
      toast("Prompt copied. Paste it into Claude.");
    } catch {
      toast("Could not copy. Download the skill instead.");
    }
  };
  const save = async () => {
    setRunning(true);
    try {
      if (seams.desktop) {
        const path = await seams.chooseTarget();
        if (path === null) return;
        const answer = await seams.write(path, ListingSkill);
        if (answer && typeof answer === "object" && (answer as { ok?: unknown }).ok === false) throw new Error("not written");
        toast("Saved SKILL.md");
      } else seams.download(ListingSkill);
    } catch {
      try {
        await open(SKILL_PAGE);
      } catch {
        toast("Could not save the skill.");
      }
    } finally {
      setRunning(false);
    }
  };
  return (
    <section className="bm-skill" aria-label="Complete listing from Claude">
      <h2>Complete listing from Claude</h2>
      <p>Give Claude this skill and your bot's folder. It gathers every field, checks it and submits it for review.</p>
      <button type="button" onClick={() => void copy()}>Copy prompt</button>
      <button type="button" disabled={running} onClick={() => void save()}>Download skill</button>
      <button type="button" className="link" onClick={() => void open(SUBMIT_PAGE).catch(() => {})}>Or fill it in on the web</button>
    </section>
  );
}

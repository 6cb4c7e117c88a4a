// The About you step's rules: the LinkedIn user name as typed or pasted, the
// research's error messages, and the profile form as it is shown and saved.
import type { Answer } from "../../api/commandCall";
import { list, text } from "../frame/answers";

export const PROFILE_PREFIX = "linkedin.com/in/";
export const PROFILE_EXAMPLE = "https://www.linkedin.com/in/janedoe";

const PERSONAL = /linkedin\.com\/in\/([^/?#\s]+)/i;
const COMPANY = /linkedin\.com\/company\//i;

function decoded(value: string): string {
  try {
    return decodeURIComponent(value);
  } catch {
    return value;
  }
}

/** The bare user name from a name, "@name" or a whole profile address. */
export function normaliseUsername(typed: string): string {
  let name = typed.trim();
  const inAddress = PERSONAL.exec(name);
  if (inAddress) name = inAddress[1];
  if (name.startsWith("@")) name = name.slice(1);
  name = name.split(/[/?#]/)[0].replace(/\s+/g, "");
  return decoded(name);
}

export const isCompanyPage = (typed: string) => COMPANY.test(typed);

export const profileAddress = (name: string) => `https://www.${PROFILE_PREFIX}${name}`;

export function linkedinErrorMessage(code: unknown, name: string): string {
  switch (code) {
    case "auth":
      return "Your Tavro sign-in has expired, so we could not reach LinkedIn. Sign in again from Settings, then try again.";
    case "rate_limited":
      return "Our LinkedIn research is busy right now. Give it a minute and try again.";
    case "unconfigured":
      return "LinkedIn research is not set up in this version of Tavro. Fill in your profile yourself below, or skip for now.";
    case "no_data":
    case "not_found":
      return `We could not find a public LinkedIn profile at ${profileAddress(name)}. Double-check the username; the ` +
        "guide below shows where to find it.";
    default:
      return "We could not reach our LinkedIn service. Check your internet connection and try again.";
  }
}

export type ProfileForm = {
  name: string; headline: string; ownProducts: string; employers: string; usesTools: string; summary: string;
};

export const EMPTY_FORM: ProfileForm = { name: "", headline: "", ownProducts: "", employers: "", usesTools: "", summary: "" };

const joined = (value: unknown) => list(value).filter((v) => typeof v === "string").join(", ");
const splitList = (value: string) => value.split(",").map((v) => v.trim()).filter(Boolean);
const distinct = (values: unknown[]) => [...new Set(values.filter((v): v is string => typeof v === "string" && v !== ""))];

export function formFromProfile(profile: Answer): ProfileForm {
  return {
    name: text(profile?.name), headline: text(profile?.headline), ownProducts: joined(profile?.ownProducts),
    employers: joined(profile?.employers), usesTools: joined(profile?.usesTools), summary: text(profile?.summary),
  };
}

export const formIsBlank = (form: ProfileForm) => Object.values(form).every((v) => v.trim() === "");

/** The researched profile over the form, field by field, keeping the old value where the research found none. */
export function mergeResearch(form: ProfileForm, profile: Answer): ProfileForm {
  const found = formFromProfile(profile);
  found.ownProducts = distinct([...list(profile?.ownCompanies), ...list(profile?.ownProducts)]).join(", ");
  const merged = { ...form };
  for (const key of Object.keys(merged) as (keyof ProfileForm)[]) if (found[key].trim() !== "") merged[key] = found[key];
  return merged;
}

export function profileToSave(form: ProfileForm, source: "linkedin" | "manual") {
  return {
    name: form.name.trim(), headline: form.headline.trim(), ownProducts: splitList(form.ownProducts),
    employers: splitList(form.employers), usesTools: splitList(form.usesTools), summary: form.summary.trim(), source,
  };
}

/**
 * Whether the profile was kept. When its save fails the program answers the
 * stored profile (else the empty one) without saying so; an answer that reads
 * back something else than what was sent is such a fallback.
 */
export function profileSaved(sent: ReturnType<typeof profileToSave>, answer: Answer): boolean {
  if (answer === null || typeof answer !== "object") return false;
  if (answer.ok === false || answer.unavailable === true || typeof answer.error === "string") return false;
  const readBack = ["name", "headline", "summary", "source"] as const;
  return readBack.every((key) => typeof answer[key] !== "string" || answer[key] === sent[key]);
}

export type ResearchSummary = {
  postsRead: number; rolesFound: number; hasAbout: boolean; skillsCount: number; yours: string[]; employers: string[];
};

export function researchSummary(answer: Answer): ResearchSummary {
  const profile = answer?.profile;
  const num = (v: unknown) => (typeof v === "number" ? v : 0);
  return {
    postsRead: num(answer?.postsRead), rolesFound: num(answer?.rolesFound), hasAbout: answer?.hasAbout === true,
    skillsCount: num(answer?.skillsCount),
    yours: distinct([...list(profile?.ownCompanies), ...list(profile?.ownProducts)]).slice(0, 6),
    employers: distinct(list(profile?.employers)).slice(0, 6),
  };
}

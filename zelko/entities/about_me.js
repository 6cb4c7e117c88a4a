// about_me.json: the facts the user confirmed about themselves and the
// suggestions they turned down. The desktop program writes it; this server
// only reads it, for the inbox, the About you list and the brain pages.
import fs from "node:fs";
import path from "node:path";

export function aboutMeDocument(dataDir) {
  try {
    const document = JSON.parse(fs.readFileSync(path.join(dataDir, "about_me.json"), "utf8"));
    return document && typeof document === "object" && !Array.isArray(document) ? document : {};
  } catch {
    return {};
  }
}

// The confirmed facts with a value, each as { key, label, section, value }.
export function confirmedFacts(dataDir) {
  const facts = aboutMeDocument(dataDir).facts;
  return (Array.isArray(facts) ? facts : [])
    .filter((f) => f && typeof f.key === "string" && typeof f.value === "string" && f.value.trim() !== "")
    .map((f) => ({
      key: f.key,
      label: typeof f.label === "string" && f.label !== "" ? f.label : f.key.replace(/^custom:/, ""),
      section: typeof f.section === "string" && f.section !== "" ? f.section : "Other",
      value: f.value.trim(),
    }));
}

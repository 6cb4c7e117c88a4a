// The settings sections as links name them: the groups of the navigation,
// the sub-pages under a parent, older keys that moved, keys that leave for
// another screen, and which of them this account may see.

/** The keys that have a page of their own: the sections and their sub-pages. */
export type SectionKey =
  | "account" | "privacy" | "members" | "model" | "usage" | "chat" | "notifications" | "apps" | "taskel" | "elsewhere"
  | "outlook" | "memory" | "notes" | "diagnostics" | "help" | "internal" | "legacy" | "security" | "team" | "mymodels"
  | "import";

const SECTION_KEYS: Record<SectionKey, true> = {
  account: true, privacy: true, members: true, model: true, usage: true, chat: true, notifications: true, apps: true,
  taskel: true, elsewhere: true, outlook: true, memory: true, notes: true, diagnostics: true, help: true, internal: true,
  legacy: true, security: true, team: true, mymodels: true, import: true,
};

export const isSectionKey = (key: string): key is SectionKey => Object.hasOwn(SECTION_KEYS, key);

export type SettingsScreen = "routines" | "archived";

export type SettingsGroup = { title: string; sections: { key: SectionKey | SettingsScreen; label: string }[] };

export const settingsSections: SettingsGroup[] = [
  { title: "You", sections: [
    { key: "account", label: "Account" },
    { key: "privacy", label: "Privacy and storage" },
    { key: "members", label: "Team" },
  ] },
  { title: "AI", sections: [
    { key: "model", label: "AI and models" },
    { key: "usage", label: "Usage" },
  ] },
  { title: "Bots", sections: [
    { key: "chat", label: "Chat" },
    { key: "notifications", label: "Notifications" },
    { key: "routines", label: "Routines" },
    { key: "apps", label: "Apps and tools" },
    { key: "taskel", label: "Taskel" },
    { key: "elsewhere", label: "Your memory in other AIs" },
    { key: "outlook", label: "Outlook" },
  ] },
  { title: "Memory", sections: [
    { key: "memory", label: "Memory" },
    { key: "notes", label: "Notes and files" },
  ] },
  { title: "Help", sections: [
    { key: "diagnostics", label: "Diagnostics" },
    { key: "help", label: "Updates and support" },
  ] },
  { title: "Tavro team", sections: [
    { key: "internal", label: "Internal" },
    { key: "legacy", label: "Older settings" },
  ] },
];

export const SUB_PAGES: Record<string, { label: string; parent: string }> = {
  security: { label: "Security log", parent: "privacy" },
  team: { label: "Team memory", parent: "members" },
  mymodels: { label: "My models", parent: "model" },
  import: { label: "Import bots", parent: "apps" },
} satisfies Partial<Record<SectionKey, { label: string; parent: SectionKey }>>;

const ALIASES: Record<string, string> = {
  cloud: "privacy",
  cloudsync: "privacy",
  general: "help",
  about: "account",
  agents: "legacy",
  automations: "legacy",
  access: "legacy",
};

const SCREEN_KEYS: readonly string[] = ["routines", "archived"];

const SECTION_LABELS: Record<string, string> = Object.fromEntries(
  settingsSections.flatMap((g) => g.sections.map((s) => [s.key, s.label])),
);

/** The label of a section or sub-page key, for search and the sub-page back button. */
export function settingsLabel(key: string): string {
  return SECTION_LABELS[key] ?? SUB_PAGES[key]?.label ?? key;
}

export const parentOf = (key: string): string | null => SUB_PAGES[key]?.parent ?? null;

/** What decides which sections show: the page's view state and what the frame has learnt. */
export type SettingsView = {
  staff: boolean;
  demo: boolean;
  preview: boolean;
  outlookEnabled: boolean;
  aiAppsAllowed: boolean | null;
};

// Hiding a section only tidies the view: every page behind it still asks
// the server, which decides what this account may do.
export function sectionVisible(key: string, view: SettingsView): boolean {
  switch (key) {
    case "mymodels":
    case "members":
    case "team":
      return view.preview;
    case "internal":
      return view.staff && !view.demo;
    case "legacy":
      return view.staff && !view.demo && view.preview;
    case "outlook":
      return view.preview && view.outlookEnabled;
    case "import":
      return view.aiAppsAllowed !== false;
    default:
      return true;
  }
}

export type ResolvedKey = { screen: SettingsScreen } | { section: string; anchor: string | null } | null;

function splitAnchor(key: string): [string, string | null] {
  const cut = key.indexOf("#");
  if (cut < 0) return [key, null];
  return [key.slice(0, cut), key.slice(cut + 1) || null];
}

export function resolveSettingsKey(key: string | null | undefined, visible: (key: string) => boolean = () => true): ResolvedKey {
  if (!key) return null;
  let [name, anchor] = splitAnchor(key);
  if (SCREEN_KEYS.includes(name)) return { screen: name as SettingsScreen };
  const alias = ALIASES[name];
  if (alias) {
    const [target, aliasAnchor] = splitAnchor(alias);
    name = target;
    anchor = anchor ?? aliasAnchor;
  }
  const parent = parentOf(name);
  if (!(name in SECTION_LABELS) && !parent) return null;
  if (visible(name)) return parent && !visible(parent) ? null : { section: name, anchor };
  return parent && visible(parent) ? { section: parent, anchor: null } : null;
}

/** The notice for a key that leads nowhere, naming the key without its anchor. */
export function movedNotice(key: string | null | undefined): string {
  const name = key ? splitAnchor(key)[0] : "";
  return `That setting is not in Settings any more${name ? ` (${name})` : ""}. Search for it above.`;
}

// Words that change with the platform the page runs on, read from the
// browser's platform hints.

export type PlatformKind = "windows" | "mac" | "other";

type NavigatorWithHints = Navigator & { userAgentData?: { platform?: string } };

export function platformKind(): PlatformKind {
  const nav = (typeof navigator === "undefined" ? undefined : navigator) as NavigatorWithHints | undefined;
  const hint = nav?.userAgentData?.platform || nav?.platform || "";
  if (/Win/.test(hint)) return "windows";
  if (/Mac/.test(hint)) return "mac";
  return "other";
}

export type PlatformWords = {
  fileManager: string;
  reveal: string;
  modSymbol: string;
  modWord: string;
  machine: string;
  keyStore: string;
  terminal: string;
  enterKey: string;
};

export function platformWords(kind: PlatformKind = platformKind()): PlatformWords {
  const mac = kind === "mac";
  const fileManager = kind === "windows" ? "File Explorer" : mac ? "Finder" : "your file manager";
  return {
    fileManager,
    reveal: `Show in ${fileManager}`,
    modSymbol: mac ? "⌘" : "Ctrl",
    modWord: mac ? "Cmd" : "Ctrl",
    machine: kind === "windows" ? "PC" : mac ? "Mac" : "computer",
    keyStore:
      kind === "windows"
        ? "Windows' protected storage for your account"
        : mac
          ? "your Mac's Keychain"
          : "your system keyring",
    terminal: kind === "windows" ? "PowerShell" : mac ? "Terminal" : "a terminal",
    enterKey: mac ? "Return" : "Enter",
  };
}

/** Where a saved key is kept, from the `holder` an answer gives ("keyring" or "file"); null when it does not say. */
export function keyHolderText(holder: unknown, keyStore: string = platformWords().keyStore): string | null {
  if (holder === "keyring") return `Kept in ${keyStore}.`;
  if (holder === "file") return "Kept in a file only your account can read, since no system keyring answered.";
  return null;
}

/** Where a key about to be saved will go, before an answer can tell. */
export const keyGoesText = (keyStore: string = platformWords().keyStore) =>
  `The key is kept in ${keyStore}, or in a file only your account can read where no keyring answers.`;

/** The shortcut of the modifier with a key: "⌘K" on a Mac, "Ctrl+K" elsewhere. */
export function shortcutLabel(key: string, kind: PlatformKind = platformKind()): string {
  return kind === "mac" ? `⌘${key}` : `Ctrl+${key}`;
}

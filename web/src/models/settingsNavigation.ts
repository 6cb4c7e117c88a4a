// The bots settings hand the own-model screens their section opener and their
// way back to the chats while those screens are available.
type Navigation = { openSection?: (name: string) => void; leave?: () => void };

let navigation: Navigation = {};

export function registerSettingsNavigation(next: Navigation): () => void {
  navigation = next;
  return () => {
    if (navigation === next) navigation = {};
  };
}

export const openSettingsSection = (name: "model" | "mymodels") => navigation.openSection?.(name);
export const leaveSettings = () => navigation.leave?.();

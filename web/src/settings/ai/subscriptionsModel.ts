// How the AI subscriptions panel reads the groups of bots_ai_models: which
// tiles say "Connected", the label of the others, and the sentence under them.
export type SubscriptionGroup = {
  ai: string; name: string; connected?: boolean; installed?: boolean; state?: string; summary?: string | null;
};

const STATE_LABELS: Record<string, string> = {
  not_signed_in: "Needs sign-in",
  not_found: "Not installed",
  failing: "Won't start",
  timed_out: "Not answering",
  signin_unknown: "Installed",
};

/** The groups of an answer, keeping only entries that name an AI. */
export function subscriptionGroups(answer: unknown): SubscriptionGroup[] {
  const groups = (answer as { groups?: unknown } | null)?.groups;
  if (!Array.isArray(groups)) return [];
  return groups.filter((g): g is SubscriptionGroup => g !== null && typeof g === "object" && typeof g.ai === "string" && g.ai !== "");
}

// A sign-in the server could not confirm is not shown as connected.
export const showsConnected = (group: SubscriptionGroup) => group.connected === true && group.state !== "signin_unknown";

export function stateLabel(group: SubscriptionGroup): string {
  if (showsConnected(group)) return "✓ Connected";
  return STATE_LABELS[group.state ?? ""] ?? (group.installed === true ? "Needs sign-in" : "Not installed");
}

export function connectedSentence(groups: SubscriptionGroup[]): string {
  const connected = groups.filter((g) => g.connected === true);
  if (connected.length === 1)
    return `You have one subscription, so ${connected[0].name} runs everything: chats, routines and bots asking each other. There is nothing else to set.`;
  if (connected.length > 1)
    return "Pick your default below. Any bot can use a different one in its Details, and any chat can switch from the menu under the message box. Routines use Claude when it is connected.";
  return "Connect any one of these and your bots use it everywhere. Your own subscription pays for it, and sign-ins stay inside each app.";
}

// The default AI for all bots: which choice the page shows and what picking
// one asks of the server.

export type DefaultChoice = "open_model" | "own" | "own_gpu" | "claude_code" | "codex" | "grok";

const presetProvider = (view: any) => (view?.providers ?? []).find((p: any) => p.id === view?.settings?.preset);

/** The selected entry of "Default for all bots". */
export function shownChoice(view: any, { pickedOwn = false, gpuChosen = false, preview = false } = {}): DefaultChoice {
  const settings = view?.settings ?? {};
  const preset = presetProvider(view);
  if (preview && (gpuChosen || preset?.gpu)) return "own_gpu";
  if (pickedOwn || (settings.mode === "open_model" && preset?.own)) return "own";
  return (settings.mode ?? "claude_code") as DefaultChoice;
}

/** The bots_model_set request for picking a default, or null when nothing is to be sent. */
export function defaultRequest(choice: Exclude<DefaultChoice, "own_gpu">, view: any): Record<string, unknown> | null {
  if (choice === "own") {
    const first = (view?.providers ?? []).find((p: any) => p.own && p.allowed !== false);
    return first ? { mode: "open_model", preset: first.id } : null;
  }
  if (choice === "open_model") {
    const preset = presetProvider(view);
    if (!view?.settings?.preset || preset?.own) return { mode: "open_model", region: "eu", preset: view?.default_preset ?? null, model: null };
  }
  return { mode: choice };
}

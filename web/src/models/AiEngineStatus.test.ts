import { describe, expect, it } from "vitest";
import { cloudStatus, localModels } from "../testing/localModels";
import { engineLine } from "./AiEngineStatus";

describe("engine status line", () => {
  it.each([
    ["cloud with a key", "cloud", cloudStatus({ aiMode: "cloud", hasKey: true, keyHint: "1234", keyStore: "file", hasOpenrouterKey: true, cloudModel: "openai/gpt-4o-mini" }), localModels(), true, "OpenRouter · openai/gpt-4o-mini"],
    ["cloud without a key", "cloud", cloudStatus({ aiMode: "cloud" }), localModels(), false, "OpenRouter · no key saved"],
    ["local with a running model", "local", cloudStatus(), localModels({ effective: { chatModel: "llama3.2" }, ollama: { running: true } }), true, "Ollama · llama3.2"],
    ["subscription with Claude Code linked", "subscription", cloudStatus({ aiMode: "subscription" }), localModels({ settings: { aiMode: "subscription", subscriptionEngine: "claude_code", engineChosen: true } }), true, "Claude Code"],
    ["subscription with Grok, linked by an older build", "subscription", cloudStatus({ aiMode: "subscription" }), localModels({ settings: { aiMode: "subscription", subscriptionEngine: "grok", engineChosen: true } }), false, "not linked yet"],
    ["local with nothing running", "local", cloudStatus(), localModels(), false, "Ollama · not ready"],
  ] as const)("%s", (_case, mode, cloud, local, ready, detail) => {
    const line = engineLine(mode, cloud, local);
    expect([line.ready, line.detail]).toEqual([ready, detail]);
  });
});

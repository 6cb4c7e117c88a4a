// What the Outlook page shows. The add-in runs in classic Outlook on
// Windows; this build has no add-in, so no draft is ever recorded here and
// the page says where it runs. The model named is the one drafts would use.
import { chatConfig } from "../../models/config.js";

const LOCAL = new Set(["ollama", "lmstudio"]);

export async function bots_outlook_status(_params, context) {
  const config = await chatConfig(context).catch(() => null);
  return {
    available: true,
    product_name: "Tavro",
    platform: process.platform,
    last_draft_at: null,
    model: config ? { label: config.model, ...(LOCAL.has(config.provider) ? { region: "On this computer" } : {}) } : null,
    last_error: null,
  };
}

export const routes = { bots_outlook_status };

// What the Outlook page shows. The add-in runs in classic Outlook, which
// exists only on Windows: elsewhere drafts cannot be on, so the status says
// they are not and the settings leave the page out. No draft is recorded
// here; the model named is the one drafts would use.
import { chatConfig } from "../../models/config.js";

const LOCAL = new Set(["ollama", "lmstudio"]);
const ADD_IN_PLATFORM = "win32";

export async function outlookStatus(context, platform = process.platform) {
  const config = await chatConfig(context).catch(() => null);
  return {
    available: platform === ADD_IN_PLATFORM,
    product_name: "Tavro",
    platform,
    last_draft_at: null,
    model: config ? { label: config.model, ...(LOCAL.has(config.provider) ? { region: "On this computer" } : {}) } : null,
    last_error: null,
  };
}

export async function bots_outlook_status(_params, context) {
  return outlookStatus(context);
}

export const routes = { bots_outlook_status };

// Outside web pages the model screens open, and the way they open them: the
// system browser, else a new browser window.
import { api } from "../api";

export const OLLAMA_DOWNLOAD_URL = "https://ollama.com/download";
export const LMSTUDIO_URL = "https://lmstudio.ai";
export const OPENROUTER_URL = "https://openrouter.ai";

export function openOutside(url: string): void {
  const inNewWindow = () => {
    try {
      window.open(url, "_blank", "noopener");
    } catch {
      // Nothing more can be done from the page.
    }
  };
  // The program answers a browser it could not start as ok false, not as a failed call.
  api.openExternal(url).then((answer) => answer?.ok === false && inNewWindow(), inNewWindow);
}

// Loads the api module afresh as the desktop program would see it: with a
// fake bridge whose invoke answers through the given function: a check names
// its answers, or ANY_ANSWER when it looks only at what was sent.
import { vi } from "vitest";
import { type Answerer, loadInShell } from "../testing/shellModule";

export async function loadApiInShell(answer: Answerer) {
  const { module, invoke } = await loadInShell(() => import("./index"), answer);
  return { ...module, invoke };
}

export async function loadApiInPlainBrowser() {
  delete window.__TAVRO__;
  vi.resetModules();
  return import("./index");
}

// Loads the api module afresh as the desktop program would see it: with a
// fake bridge whose invoke answers through the given function.
import { vi } from "vitest";
import { ANY_ANSWER, type Answerer, loadInShell } from "../testing/shellModule";

export async function loadApiInShell(answer: Answerer = ANY_ANSWER) {
  const { module, invoke } = await loadInShell(() => import("./index"), answer);
  return { ...module, invoke };
}

export async function loadApiInPlainBrowser() {
  delete window.__TAVRO__;
  vi.resetModules();
  return import("./index");
}

import { describe, expect, it } from "vitest";
import { type HealthCard, type HealthInputs, countsCaption, downloadCaption, pickHealthCard, progressPercent } from "./healthModel";

const MCP = { ok: true, toolCount: 4, connected: 1 };
const calm: HealthInputs = {
  brain: "ready", aiMode: "local", reembedRunning: false, hasKey: false, mcp: MCP, job: null, download: null,
  diagnosis: null, starting: false, notInstalled: false,
};

describe("the health pill's order of priority", () => {
  it.each<[string, Partial<HealthInputs>, HealthCard]>([
    ["1 re-embedding beats everything", { reembedRunning: true, aiMode: "cloud", job: { phase: "running" } }, "reindexing"],
    ["2 cloud with a key before the MCP answers", { aiMode: "cloud", hasKey: true, mcp: null }, "cloud-checking"],
    ["3 cloud with a key", { aiMode: "cloud", hasKey: true, job: { phase: "running" } }, "cloud-mcp"],
    ["4 cloud without a key", { aiMode: "cloud" }, "cloud-setup"],
    ["4 subscription never reads a key", { aiMode: "subscription", hasKey: true }, "cloud-setup"],
    ["5 a running job", { job: { phase: "running", kind: "memories" }, brain: "downloading" }, "job"],
    ["6 a download", { download: { state: "verifying" }, diagnosis: { status: "wrong-port" } }, "download"],
    ["6 the shell's downloading state", { brain: "downloading" }, "download"],
    ["6 a failed download, while the model is not there", { download: { state: "error", status: "x" }, brain: "off", diagnosis: { status: "wrong-port" } }, "download-failed"],
    ["6 an old failed download once the model is there", { download: { state: "error" }, brain: "ready" }, "mcp"],
    ["7 Ollama on another port", { diagnosis: { status: "wrong-port" }, brain: "off" }, "ollama"],
    ["8 the start beats the Ollama diagnosis", { diagnosis: { status: "remote-unreachable" }, starting: true }, "starting"],
    ["9 not installed", { notInstalled: true, brain: "off" }, "not-installed"],
    ["10 brain off", { brain: "off", diagnosis: { status: "running" } }, "turn-on"],
    ["10 no Ollama", { download: { state: "no-ollama" } }, "turn-on"],
    ["11 local, MCP not known", { mcp: null }, "local-checking"],
    ["12 otherwise", {}, "mcp"],
    ["12 a finished download", { download: { state: "done" } }, "mcp"],
  ])("%s", (_name, change, card) => {
    expect(pickHealthCard({ ...calm, ...change })).toBe(card);
  });
});

describe("the health pill's progress", () => {
  it.each<[unknown, unknown, number]>([[5, 10, 50], [3, 0, 8], [20, 10, 100], [undefined, "x", 8], [1, 3, 33]])(
    "%s of %s is %d per cent", (done, total, percent) => {
      expect(progressPercent(done, total)).toBe(percent);
    });

  it("writes the download sizes in gigabytes", () => {
    expect(downloadCaption({ state: "downloading", completed: 1073741824, total: 2147483648 }))
      .toBe("1.0 of 2.0 GB · in the background");
    expect(downloadCaption({ state: "checking" })).toBe("checking Ollama…");
    expect(downloadCaption(null)).toBe("starting…");
  });

  it("shows a job's label when its total is 0", () => {
    expect(countsCaption(0, 0, "Reading Plan.md")).toBe("Reading Plan.md");
    expect(countsCaption(0, 0, undefined)).toBe("starting…");
    expect(countsCaption(1200, 3400, "x")).toBe(`${(1200).toLocaleString()} / ${(3400).toLocaleString()}`);
  });
});

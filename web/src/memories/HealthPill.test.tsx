import { act, fireEvent, render, screen } from "@testing-library/react";
import { HealthPill } from "./HealthPill";

const api = vi.hoisted(() => ({
  zelkoProgress: vi.fn(async () => ({})),
  ollamaDiagnose: vi.fn(async () => null),
  cloudStatus: vi.fn(async () => ({ aiMode: "cloud" })),
  brainStatus: vi.fn(async () => ({ state: "off" })),
  reembedStatus: vi.fn(async () => ({ running: false })),
  ollamaEnsureRunning: vi.fn(),
  brainDownloadStart: vi.fn(async () => ({})),
}));
vi.mock("../api", () => ({ api }));
vi.mock("./DashboardView", () => ({ probeMcp: async () => ({ ok: true }) }));

describe("HealthPill's start of the engine", () => {
  it.each([
    ["the not-running fallback", { running: false, unavailable: true, error: "zelko not running" }, "off", 0],
    ["not installed", { running: false, installed: false }, "off", 0],
    ["running", { running: true }, "downloading", 1],
  ])("after %s it sets the engine %s", async (_case, answer, state, downloads) => {
    api.ollamaEnsureRunning.mockResolvedValue(answer);
    const setBrain = vi.fn();
    render(<HealthPill brain="off" setBrain={setBrain} aiMode="local" go={() => {}} />);
    await act(async () => {});
    fireEvent.click(screen.getByText("Turn on your memory"));
    await act(async () => {});
    expect(setBrain).toHaveBeenLastCalledWith(state);
    expect(api.brainDownloadStart).toHaveBeenCalledTimes(downloads);
    api.brainDownloadStart.mockClear();
  });
});

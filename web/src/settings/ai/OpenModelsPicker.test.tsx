import { fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { useState } from "react";
import { modelView, scaleway } from "./aiFixtures";
import { fakeRoutes } from "./aiTesting";
import { OpenModelsPicker } from "./OpenModelsPicker";

const sakura = {
  ...scaleway, id: "sakura", name: "Sakura", city: "Tokyo", country_name: "Japan", retention_short: "Kept 7 days", group: "global",
  models: [{ id: "m", label: "M", allowed: true }],
};
const chosen = (patch: Record<string, any> = {}) =>
  modelView({ ...patch, settings: { mode: "open_model", preset: "scaleway", model: "qwen", ...(patch.settings ?? {}) } });

// The picker as the page holds it: its view, replaced by every answer and read again on reload.
function Holder({ start, routes }: { start: any; routes: ReturnType<typeof fakeRoutes> }) {
  const [view, setView] = useState(start);
  const reload = async () => {
    const next = await routes.call("bots_model_get", {});
    setView(next);
    return next;
  };
  return <OpenModelsPicker view={view} setView={setView} reload={reload} call={routes.call} />;
}

function picker(start: any, table: Record<string, unknown> = {}) {
  const routes = fakeRoutes({ bots_model_get: start, ...table });
  render(<Holder start={start} routes={routes} />);
  return routes;
}

describe("the providers and models", () => {
  it("places a provider in its city and starts the line with the country", () => {
    picker(modelView({ providers: [scaleway, sakura], groups: [{ id: "in_region", label: "In your region" }, { id: "global", label: "Anywhere" }] }));
    const row = screen.getByRole("radio", { name: /^Sakura/ }).closest("label")!;
    expect(within(row).getByText(/^Sakura · Tokyo · no training/)).toBeTruthy();
    expect(row.querySelector(".d")!.textContent).toBe("Japan. Kept 7 days");
  });

  it("prices each model in its currency", () => {
    picker(chosen());
    expect(screen.getByText("$0.10 in, $0.40 out per million tokens")).toBeTruthy();
    expect(screen.getByText("CHF 0.10 in, CHF 0.30 out per million tokens")).toBeTruthy();
  });

  it("puts the admin's badge on the first group only when regions are limited", () => {
    picker(modelView({ policy: { in_region_only: true, allowed_regions: ["eu"] }, providers: [scaleway, sakura],
      groups: [{ id: "in_region", label: "In your region" }, { id: "global", label: "Anywhere" }] }));
    const labels = [...document.querySelectorAll(".ai-group > .b-label")].map((l) => l.textContent);
    expect(labels).toEqual(["In your regionSet by your admin", "Anywhere"]);
  });

  it("sends the chosen provider and shows what the server answers", async () => {
    const routes = picker(modelView({ providers: [scaleway] }), { bots_model_set: chosen() });
    fireEvent.click(screen.getByRole("radio", { name: /^Scaleway/ }));
    await screen.findByRole("radiogroup", { name: "Model" });
    expect(routes.sent("bots_model_set")).toEqual([{ preset: "scaleway" }]);
  });
});

describe("the access key", () => {
  it("keeps Test off until a key is saved", () => {
    picker(chosen());
    expect((screen.getByRole("button", { name: "Test" }) as HTMLButtonElement).disabled).toBe(true);
    expect(screen.getByText("Add your key to finish. Until then your bots keep using Claude.")).toBeTruthy();
  });

  it("a refused key shows the reason, stays unsaved and stays in the field to be mended", async () => {
    const routes = picker(chosen(), {
      bots_key_save: { ok: false, error: { message: "That does not look like an access key.", hint: "Copy the key again." } },
    });
    fireEvent.change(screen.getByLabelText("Access key"), { target: { value: "sk bad" } });
    fireEvent.click(screen.getByRole("button", { name: "Save and test" }));
    expect((await screen.findByRole("alert")).textContent).toBe("That does not look like an access key. Copy the key again.");
    expect(screen.queryByText(/^Saved/)).toBeNull();
    expect(routes.sent("bots_model_test")).toEqual([]);
  });

  it("says saved only when the server's view holds the key, and the typed key leaves the page", async () => {
    // Saved where no keyring answered: the row says the file, as the view does.
    const saved = chosen({ keys: { scaleway: { saved: true, hint: "9f2c", holder: "file" } } });
    const routes = picker(chosen(), {
      bots_key_save: { ok: true, view: saved }, bots_model_get: saved,
      bots_model_test: { verdict: "ready", steps: [{ id: "key", label: "Key", ok: true }], error: null },
    });
    fireEvent.change(screen.getByLabelText("Access key"), { target: { value: "sk-secret-9f2c" } });
    fireEvent.click(screen.getByRole("button", { name: "Save and test" }));
    expect(await screen.findByText("Saved, ends in 9f2c. Kept in a file only your account can read, since no system keyring answered.")).toBeTruthy();
    await screen.findByText("Ready · Qwen 3 at Scaleway");
    expect(routes.sent("bots_key_save")).toEqual([{ preset: "scaleway", key: "sk-secret-9f2c" }]);
    expect(document.body.innerHTML).not.toContain("sk-secret-9f2c");
  });

  it("a refusal without a hint is no save and shows its reason alone", async () => {
    picker(chosen(), { bots_key_save: { ok: false, error: { message: "Unknown provider: scaleway.", hint: null } } });
    fireEvent.change(screen.getByLabelText("Access key"), { target: { value: "sk-1" } });
    fireEvent.click(screen.getByRole("button", { name: "Save and test" }));
    expect((await screen.findByRole("alert")).textContent).toBe("Unknown provider: scaleway.");
  });
});

describe("the connection check", () => {
  const tested = (model: string) => ({ preset: "scaleway", model, verdict: "ready", steps: [] });

  it.each([
    ["qwen", "Ready · Qwen 3 at Scaleway"],
    ["mistral", null],
  ])("a stored check for %s shows %s for the chosen Qwen", (model, line) => {
    picker(chosen({ settings: { last_test: tested(model) }, keys: { scaleway: { saved: true, hint: "9f2c" } } }));
    expect(screen.queryByText("Ready · Qwen 3 at Scaleway")?.textContent ?? null).toBe(line);
    if (!line) expect(screen.getByText("Press Test to check the key, the model and tool use.")).toBeTruthy();
  });

  it("a failed check call reads as not ready with its message", async () => {
    const routes = picker(chosen({ keys: { scaleway: { saved: true, hint: "9f2c" } } }), { bots_model_test: () => { throw new Error("timed out"); } });
    fireEvent.click(screen.getByRole("button", { name: "Test" }));
    await screen.findByText("Not ready · Qwen 3 at Scaleway");
    expect(screen.getByText("timed out")).toBeTruthy();
    await waitFor(() => expect(routes.sent("bots_model_get")).toHaveLength(1));
  });
});

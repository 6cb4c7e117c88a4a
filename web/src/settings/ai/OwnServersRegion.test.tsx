import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { useState } from "react";
import { modelView, ollama, scaleway } from "./aiFixtures";
import { fakeRoutes } from "./aiTesting";
import { OwnServersRegion } from "./OwnServersRegion";
import { engineText, serverModelLine } from "./ownServerParts";

const office = { ...ollama, id: "own-2", name: "gpu.office.lan:11434", here: false, local: true, origin: "http://gpu.office.lan:11434",
  keyless: false, models: [] };
const onOllama = (patch: Record<string, any> = {}) =>
  modelView({ providers: [scaleway, ollama], ...patch, settings: { mode: "open_model", preset: "own-1", model: "qwen3:8b", ...(patch.settings ?? {}) } });

function Holder({ start, routes }: { start: any; routes: ReturnType<typeof fakeRoutes> }) {
  const [view, setView] = useState(start);
  const reload = async () => setView(await routes.call("bots_model_get", {}));
  return <OwnServersRegion view={view} setView={setView} reload={reload} call={routes.call} />;
}

function region(start: any, table: Record<string, unknown> = {}) {
  const routes = fakeRoutes({ bots_servers_detect: { found: [], allowed: true }, bots_model_get: start, ...table });
  render(<Holder start={start} routes={routes} />);
  return routes;
}

describe("the model lines", () => {
  it("read parameters, quantisation, size and the pages the context holds", () => {
    expect(serverModelLine(ollama.models[0])).toBe("8B · Q4_K_M · 5.2 GB · remembers about 49 pages (32k)");
    expect(serverModelLine({ size: 19.6e9, ctx: null })).toBe("20 GB");
  });

  it.each([
    [{ kind: "cloud" }, "Memories from your notes are built on a cloud engine, outside your network."],
    [{ kind: "here" }, "Memories from your notes are built on this computer."],
    [{ kind: "server", host: "http://gpu.office.lan:11434/" }, "Memories from your notes are built on gpu.office.lan:11434."],
    [{ kind: "server", host: "http://other:11434" }, "Memories from your notes are built on http://other:11434."],
  ])("the memory engine %o", (engine, text) => {
    expect(engineText(engine, office)).toBe(text);
  });
});

describe("the chosen server", () => {
  it("offers only the windows its models hold and sends the picked one", async () => {
    const routes = region(onOllama(), { bots_server_set: { view: onOllama({ providers: [scaleway, { ...ollama, window: 16384 }] }) } });
    const sizes = screen.getByRole("radiogroup", { name: "Memory window" });
    expect([...sizes.querySelectorAll("button")].map((b) => b.textContent)).toEqual(["Auto", "8k", "16k", "32k"]);
    fireEvent.click(screen.getByRole("radio", { name: "16k" }));
    await waitFor(() => expect(screen.getByRole("radio", { name: "16k" }).getAttribute("aria-checked")).toBe("true"));
    expect(routes.sent("bots_server_set")).toEqual([{ id: "own-1", window: 16384 }]);
  });

  it("shows where memories are built failing as a failure", async () => {
    region(onOllama());
    expect((await screen.findByRole("alert")).textContent).toMatch(/^not available: bots_memory_engine/);
  });

  it("removes a server at once and takes the answered view", async () => {
    const routes = region(onOllama(), { bots_server_remove: modelView() });
    fireEvent.click(screen.getByRole("button", { name: "Remove" }));
    await screen.findByText("Found on this computer and your network");
    expect(routes.sent("bots_server_remove")).toEqual([{ id: "own-1" }]);
  });

  it("offers a download that does not fit with the room it needs, and no button to press", () => {
    region(onOllama({ suggested_download: { id: "qwen3.5:9b", label: "Qwen3.5 9B", bytes: 9.5e9, fits: false, free: 15e9 } }));
    expect(screen.getByText("Needs about 20 GB free on this computer, and there is 15 GB. Free up some space to download it.")).toBeTruthy();
    expect((screen.getByRole("button", { name: "Download" }) as HTMLButtonElement).disabled).toBe(true);
  });

  it("drops the unconfirmed tools tag once the check has seen the model use a tool", async () => {
    const unsure = { ...ollama, models: [{ ...ollama.models[0], tools_known: false }] };
    const step = (id: string, label: string) => ({ id, label, ok: true, skipped: false, detail: "" });
    region(onOllama({ providers: [scaleway, unsure] }), {
      bots_model_test: { verdict: "ready", error: null,
        steps: [step("reach", "Server answers"), step("model", "Model offered"), step("reply", "Answers a message"), step("tools", "Uses tools")] },
    });
    expect(screen.getByText("Tools not confirmed, Test checks")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Test" }));
    await waitFor(() => expect(screen.queryByText("Tools not confirmed, Test checks")).toBeNull());
    expect(screen.getByText("Uses tools", { selector: ".b-tag" })).toBeTruthy();
  });

  it("warns about plain http for a server on the network", () => {
    region(modelView({ providers: [office], settings: { mode: "open_model", preset: "own-2" } }));
    expect(screen.getByText(/^This server uses plain http\./)).toBeTruthy();
    expect(screen.getByText("This server needs a key. Add it again above with the key.")).toBeTruthy();
  });
});

describe("adding a server by address", () => {
  it("a server that needs a key shows the key field and keeps the address", async () => {
    const routes = region(modelView(), { bots_server_add: { ok: false, needs_key: true, error: { message: "This server needs a key.", hint: "Ask whoever runs it." } } });
    fireEvent.change(screen.getByLabelText("Server address"), { target: { value: "gpu.office.lan:11434" } });
    fireEvent.click(screen.getByRole("button", { name: "Connect" }));
    expect((await screen.findByRole("alert")).textContent).toBe("This server needs a key. Ask whoever runs it.");
    expect((screen.getByLabelText("Server address") as HTMLInputElement).value).toBe("gpu.office.lan:11434");
    expect(screen.getByPlaceholderText("Access key from your IT team")).toBeTruthy();
    expect(routes.sent("bots_server_add")).toEqual([{ address: "gpu.office.lan:11434", key: null }]);
  });

  it("a failed Use fills in the address it tried", async () => {
    region(modelView(), {
      bots_servers_detect: { found: [{ name: "LM Studio", address: "http://127.0.0.1:1234", ok: true, here: true, models: 2, tool_models: 1 }], allowed: true },
      bots_server_add: { ok: false, error: { message: "Nothing answered at http://127.0.0.1:1234." } },
    });
    expect(await screen.findByText("This computer · 1 of 2 models can run bots")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Use" }));
    await screen.findByRole("alert");
    expect((screen.getByLabelText("Server address") as HTMLInputElement).value).toBe("http://127.0.0.1:1234");
  });

  it("a server that joins clears both fields and checks the connection at once", async () => {
    const routes = region(modelView(), {
      bots_server_add: { ok: true, view: onOllama() },
      bots_model_test: { verdict: "ready", steps: [], error: null },
      bots_model_get: onOllama(),
    });
    fireEvent.change(screen.getByLabelText("Server address"), { target: { value: "127.0.0.1:11434" } });
    fireEvent.click(screen.getByRole("button", { name: "The server needs a key" }));
    fireEvent.change(screen.getByPlaceholderText("Access key from your IT team"), { target: { value: "sk-office" } });
    fireEvent.click(screen.getByRole("button", { name: "Connect" }));
    await screen.findByText("Ready · qwen3:8b on Ollama");
    expect(routes.sent("bots_server_add")).toEqual([{ address: "127.0.0.1:11434", key: "sk-office" }]);
    expect(document.body.innerHTML).not.toContain("sk-office");
  });

  it("with own servers forbidden shows only that, with the admin's badge", async () => {
    region(modelView(), { bots_servers_detect: { found: [], allowed: false } });
    expect(await screen.findByText(/Your admin has not allowed your own servers\./)).toBeTruthy();
    expect(screen.getByText("Set by your admin")).toBeTruthy();
    expect(screen.queryByLabelText("Server address")).toBeNull();
  });
});

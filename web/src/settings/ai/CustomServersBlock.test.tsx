import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { useState } from "react";
import { modelView, scaleway } from "./aiFixtures";
import { fakeRoutes } from "./aiTesting";
import { CustomServersBlock, formOf, resultText } from "./CustomServersBlock";

const pod = { id: "custom-1", name: "Pod", own: true, custom: true, origin: "https://pod.example.net/v1", allowed: true,
  models: [{ id: "qwen-32b", label: "qwen-32b" }] };
const withPod = (settings: Record<string, unknown> = {}) => modelView({ providers: [scaleway, pod], settings });

function Holder({ start, routes, confirm }: { start: any; routes: ReturnType<typeof fakeRoutes>; confirm?: (q: string) => boolean }) {
  const [view, setView] = useState(start);
  return <CustomServersBlock view={view} setView={setView} call={routes.call} confirm={confirm} />;
}

function block(start: any, table: Record<string, unknown> = {}, confirm?: (q: string) => boolean) {
  const routes = fakeRoutes(table);
  render(<Holder start={start} routes={routes} confirm={confirm} />);
  return routes;
}

const type = (placeholder: string, value: string) => fireEvent.change(screen.getByPlaceholderText(placeholder), { target: { value } });
const press = (name: string) => fireEvent.click(screen.getByRole("button", { name }));

describe("the texts of a custom server", () => {
  it.each([
    [{ ok: true, model: "qwen", ms: 1234 }, "Connected. qwen answered in 1.2 s."],
    [{ ok: false, error: { message: "The server refused the key.", hint: "Check the key, then test again." } },
      "The server refused the key. Check the key, then test again."],
    [{ ok: false, error: { message: "Gone." } }, "Gone."],
  ])("%o reads %s", (r, text) => {
    expect(resultText(r)).toBe(text);
  });

  it.each([
    ["https://pod.example.net/v1", "https://pod.example.net/v1"],
    ["http://10.0.0.5:8000", "http://10.0.0.5:8000/v1"],
  ])("editing a server at %s starts the form at %s, without a key", (origin, url) => {
    expect(formOf({ ...pod, origin })).toEqual({ id: "custom-1", name: "Pod", base_url: url, key: "", model: "qwen-32b" });
  });
});

describe("adding a server", () => {
  it("opens the empty form for a user without one, and saves the model the test reported", async () => {
    const routes = block(modelView(), {
      bots_custom_test: { ok: true, model: "served-model", ms: 800 },
      bots_custom_save: { ok: true, view: withPod(), server: { id: "custom-1" }, reachable: true },
    });
    type("Qwen (RunPod)", "Pod");
    type("https://abc123-8000.proxy.runpod.net/v1", " https://pod.example.net/v1 ");
    type("Leave empty if the server has none", "sk-pod-secret");
    press("Test connection");
    await screen.findByText("Connected. served-model answered in 0.8 s.");
    press("Save");
    await screen.findByText("Pod");
    expect(routes.sent("bots_custom_test")).toEqual([{ base_url: "https://pod.example.net/v1", key: "sk-pod-secret", model: null, id: null }]);
    expect(routes.sent("bots_custom_save")).toEqual([
      { id: null, name: "Pod", base_url: "https://pod.example.net/v1", key: "sk-pod-secret", model: "served-model" }]);
    expect(screen.queryByRole("group", { name: "New custom server" })).toBeNull();
    expect(document.body.innerHTML).not.toContain("sk-pod-secret");
  });

  it("a refused save keeps the form with the server's reason", async () => {
    block(modelView(), { bots_custom_save: { ok: false, error: { message: "That is not a web address.", hint: "Use the base address." } } });
    type("Qwen (RunPod)", "Pod");
    type("https://abc123-8000.proxy.runpod.net/v1", "pod");
    press("Save");
    expect((await screen.findByRole("alert")).textContent).toBe("That is not a web address. Use the base address.");
    expect(screen.getByRole("group", { name: "New custom server" })).toBeTruthy();
  });

  it("a saved server that did not answer says so on its row", async () => {
    block(modelView(), { bots_custom_save: { ok: true, view: withPod(), server: { id: "custom-1" }, reachable: false } });
    type("Qwen (RunPod)", "Pod");
    type("https://abc123-8000.proxy.runpod.net/v1", "https://pod.example.net/v1");
    press("Save");
    expect((await screen.findByRole("status")).textContent).toBe("Saved. It isn't reachable right now.");
  });

  it("Save and Test wait for a name and an address", () => {
    block(modelView());
    type("Qwen (RunPod)", "  ");
    type("https://abc123-8000.proxy.runpod.net/v1", "https://pod.example.net/v1");
    expect((screen.getByRole("button", { name: "Save" }) as HTMLButtonElement).disabled).toBe(true);
    expect((screen.getByRole("button", { name: "Test connection" }) as HTMLButtonElement).disabled).toBe(true);
  });
});

describe("a saved server", () => {
  it("is made default with its first model, and the answer's view marks it", async () => {
    const routes = block(withPod(), { bots_model_set: withPod({ mode: "open_model", preset: "custom-1" }) });
    press("Make default");
    await screen.findByText("Default");
    expect(routes.sent("bots_model_set")).toEqual([{ mode: "open_model", preset: "custom-1", region: "own", model: "qwen-32b" }]);
    expect(screen.queryByRole("button", { name: "Make default" })).toBeNull();
  });

  it("is tested by its origin without a key", async () => {
    const routes = block(withPod(), { bots_custom_test: { ok: true, model: "qwen-32b", ms: 1234 } });
    press("Test");
    await screen.findByText("Connected. qwen-32b answered in 1.2 s.");
    expect(routes.sent("bots_custom_test")).toEqual([{ base_url: "https://pod.example.net/v1", id: "custom-1", model: "qwen-32b" }]);
  });

  it.each([
    [false, []],
    [true, [{ id: "custom-1" }]],
  ])("removing with the answer %s sends %o", async (yes, sent) => {
    const asked: string[] = [];
    const routes = block(withPod(), { bots_server_remove: modelView() }, (q) => {
      asked.push(q);
      return yes;
    });
    press("Remove");
    await waitFor(() => expect(routes.sent("bots_server_remove")).toEqual(sent));
    expect(asked).toEqual(["Remove Pod? Chats that use it go back to your default."]);
  });
});

import { chatActions } from "./chatActions";
import type { BotMessage } from "../data/threadModel";

const pick = { provider: "srv-ollama", model: "qwen3:8b", label: "Qwen3 8B" };
const messages: BotMessage[] = [
  { id: 1, role: "user", text: "Plan the offsite", created_at: 1, data: { attachments: ["/home/u/agenda.md"] } },
  { id: 2, role: "bot", text: "", created_at: 2, run_id: "r1", data: { streaming: true } },
];

// The bots wrapper throws the route's error text, as the real one does for an `ok: false` answer.
function seams(failing: Record<string, string> = {}) {
  const order: string[] = [];
  const call = vi.fn(async (route: string, _args?: Record<string, unknown>) => {
    order.push(route);
    if (route in failing) throw new Error(failing[route]);
    if (route === "bots_send") return { message: { id: 3 }, run: { id: "r2" } };
    return route === "bots_stop" ? { stopped: true } : {};
  });
  const toast = vi.fn();
  const actions = chatActions({
    call, bot: { id: "ada", name: "Ada" }, focus: null, setFocus: () => {}, messages: () => messages, toast, reload: () => {}, follow: () => {},
  });
  return { actions, call, toast, order };
}

describe("switching to the model on this computer", () => {
  it("stops the runs first, switches the model, says so and asks the last question again", async () => {
    const { actions, call, toast, order } = seams();
    await actions.useLocal(pick, ["r1"]);
    await vi.waitFor(() => expect(order).toEqual(["bots_stop", "bots_model_set", "bots_send"]));
    expect(call).toHaveBeenCalledWith("bots_model_set", { preset: "srv-ollama", model: "qwen3:8b" });
    expect(call).toHaveBeenLastCalledWith("bots_send", { id: "ada", text: "Plan the offsite", attachments: ["/home/u/agenda.md"] });
    expect(toast).toHaveBeenCalledWith("Now using Qwen3 8B on this computer. Switch back in Settings > AI and models.");
  });

  it("a switch the server refused shows its error and sends nothing again", async () => {
    const refused = "Your team's AI rules do not allow this choice. Ask your admin.";
    const { actions, toast, order } = seams({ bots_model_set: refused });
    await actions.useLocal(pick, ["r1"]);
    expect(order).toEqual(["bots_stop", "bots_model_set"]);
    expect(toast.mock.calls).toEqual([[refused]]);
  });

  it("a stop that failed is told, and the switch still goes ahead", async () => {
    const { actions, toast, order } = seams({ bots_stop: "no such run" });
    await actions.useLocal(pick, ["r1"]);
    await vi.waitFor(() => expect(order).toEqual(["bots_stop", "bots_model_set", "bots_send"]));
    expect(toast.mock.calls[0]).toEqual(["no such run"]);
  });
});

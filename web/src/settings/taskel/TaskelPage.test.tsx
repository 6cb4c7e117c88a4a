import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { fakeRoutes } from "../../testing/botRoutes";
import { TaskelPage } from "./TaskelPage";

const CONNECTED = { connected: true, enabled: true, user: { name: "Ada" }, hint: "1234", app_url: "https://acme.taskel.app", holder: "keyring" };
const OFF = { connected: false, enabled: false, user: null, hint: null, app_url: "https://acme.taskel.app", holder: null };

function taskel(start: Record<string, unknown>) {
  let state = start;
  return fakeRoutes({
    bots_taskel_get: () => state,
    bots_taskel_set: (args) => {
      if (args.token === "tsk_wrong") throw new Error("Taskel did not accept that token. Check it and paste it again.");
      if ("disconnect" in args) state = OFF;
      else if ("token" in args) state = CONNECTED;
      else state = { ...state, enabled: args.enabled };
      return state;
    },
  });
}

describe("the Taskel page", () => {
  it("leaves the form open with the typed token when Taskel refuses it", async () => {
    render(<TaskelPage call={taskel(OFF)} />);
    const field = await screen.findByLabelText("Taskel token");
    fireEvent.change(field, { target: { value: "tsk_wrong" } });
    fireEvent.keyDown(field, { key: "Enter" });
    expect((await screen.findByRole("alert")).textContent).toBe("Taskel did not accept that token. Check it and paste it again.");
    expect((screen.getByLabelText("Taskel token") as HTMLInputElement).value).toBe("tsk_wrong");
  });

  it("connects with the token as typed, switches logging off keeping the token, and disconnects back to the form", async () => {
    const call = taskel(OFF);
    render(<TaskelPage call={call} />);
    const connect = await screen.findByRole("button", { name: "Connect" }) as HTMLButtonElement;
    expect(connect.disabled).toBe(true);
    fireEvent.change(screen.getByLabelText("Taskel token"), { target: { value: " tsk_live_abc " } });
    fireEvent.click(connect);
    await waitFor(() => expect(call).toHaveBeenCalledWith("bots_taskel_set", { token: " tsk_live_abc " }));
    expect(await screen.findByText("As Ada. Tickets are tagged tavro and assigned to you.")).toBeTruthy();
    expect(screen.getByText("Token saved, ends in 1234. Kept in your system keyring.")).toBeTruthy();

    const logging = screen.getByRole("switch", { name: "Log bot work to Taskel" });
    fireEvent.click(logging);
    await waitFor(() => expect(logging.getAttribute("aria-checked")).toBe("false"));
    expect(call).toHaveBeenLastCalledWith("bots_taskel_set", { enabled: false });
    expect(screen.getByText(/^Token saved, ends in 1234\./)).toBeTruthy();

    fireEvent.click(screen.getByRole("button", { name: "Disconnect" }));
    expect(await screen.findByLabelText("Taskel token")).toBeTruthy();
    expect(call).toHaveBeenLastCalledWith("bots_taskel_set", { disconnect: true });
  });

  it("replaces the token in a form that Cancel closes, and opens the token page of the account's address", async () => {
    const open = vi.fn(async () => {});
    render(<TaskelPage call={taskel(CONNECTED)} open={open} />);
    fireEvent.click(await screen.findByRole("button", { name: "Replace" }));
    fireEvent.change(screen.getByLabelText("Taskel token"), { target: { value: "tsk_new" } });
    fireEvent.click(screen.getByRole("button", { name: "Taskel's token page" }));
    expect(open).toHaveBeenCalledWith("https://acme.taskel.app/settings/token");
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    expect(screen.queryByLabelText("Taskel token")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Replace" }));
    expect((screen.getByLabelText("Taskel token") as HTMLInputElement).value).toBe("");
  });

  it("shows why the state could not be read", async () => {
    render(<TaskelPage call={fakeRoutes({})} />);
    expect((await screen.findByRole("alert")).textContent).toBe("not available: bots_taskel_get is not part of this build yet");
  });
});

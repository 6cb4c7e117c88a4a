import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { SupportDialog } from "./SupportDialog";

const enabled = async () => ({ ok: true, enabled: true });
const png = (name: string) => new File(["x"], name, { type: "image/png" });

beforeEach(() => {
  URL.createObjectURL = vi.fn(() => "blob:shot");
  URL.revokeObjectURL = vi.fn();
});

function open(props: Partial<Parameters<typeof SupportDialog>[0]> = {}) {
  const onClose = vi.fn();
  render(<SupportDialog onClose={onClose} version="1.4.0" status={enabled} {...props} />);
  return onClose;
}

const composer = () => screen.getByRole("textbox", { name: "Message Zuva" });
const say = (text: string) => {
  fireEvent.change(composer(), { target: { value: text } });
  fireEvent.keyDown(composer(), { key: "Enter" });
};

describe("the support dialog", () => {
  it.each([
    ["a status with ok false", async () => ({ ok: false, enabled: true }), "help", "Contact support"],
    ["a disabled assistant", async () => ({ ok: true, enabled: false }), "help", "Contact support"],
    ["a rejected status", async () => { throw new Error("down"); }, "bug", "Report a bug"],
  ] as const)("opens straight on the form after %s", async (_case, status, initialType, heading) => {
    open({ status, initialType });
    expect(await screen.findByRole("heading", { name: heading })).toBeTruthy();
    // The heading shows over the loading form; the form follows the status.
    expect(await screen.findByRole("button", { name: "Send message" })).toBeTruthy();
    expect(screen.queryByRole("tablist")).toBeNull();
  });

  it("draws Zuva's answer as Markdown and never runs markup in it", async () => {
    const reply = "Open **Settings**, then:\n\n1. Press *Connect*\n2. Pick [the app](https://example.org/help)\n\n<img src=x onerror=alert(1)>";
    open({ chat: vi.fn(async () => ({ ok: true, reply, chatId: "c1", status: "open", sources: [] })) });
    fireEvent.click(await screen.findByRole("button", { name: "How do I connect Claude Desktop?" }));
    const bold = await screen.findByText("Settings");
    expect(bold.tagName).toBe("STRONG");
    expect(screen.getAllByRole("listitem").map((item) => item.textContent)).toEqual(["Press Connect", "Pick the app"]);
    expect(screen.getByRole("link", { name: "the app" }).getAttribute("target")).toBe("_blank");
    expect(document.querySelector("img")).toBeNull();
  });

  it("answers with sources and hands the chat to a person at an address that passes the test", async () => {
    const chat = vi.fn(async () => ({ ok: true, reply: "Press Connect.", chatId: "c1", status: "open", sources: [{ title: "Connecting apps", doc: "connect.md" }] }));
    const escalate = vi.fn(async () => ({ ok: true }));
    open({ chat, escalate });
    fireEvent.click(await screen.findByRole("button", { name: "How do I connect Claude Desktop?" }));
    expect(await screen.findByText("Press Connect.")).toBeTruthy();
    expect(screen.getByText("Connecting apps")).toBeTruthy();
    expect(chat).toHaveBeenCalledWith({ message: "How do I connect Claude Desktop?", chatId: null, appVersion: "1.4.0", platform: "other" });

    fireEvent.click(screen.getByRole("button", { name: "Talk to a person" }));
    const address = screen.getByRole("textbox", { name: "Your email" });
    const send = screen.getByRole("button", { name: "Send to the team" });
    fireEvent.change(address, { target: { value: "ada@example.o" } });
    expect(send.hasAttribute("disabled")).toBe(true);
    fireEvent.change(address, { target: { value: " ada@example.org " } });
    fireEvent.click(send);
    expect(await screen.findByText("Done. I've passed this to the team with our chat, and a person will reply by email.")).toBeTruthy();
    expect(escalate).toHaveBeenCalledWith({ chatId: "c1", email: "ada@example.org", appVersion: "1.4.0", platform: "other" });
    expect(screen.getByText(/With the team\. A person will reply by email\./)).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Talk to a person" })).toBeNull();
    expect(composer().getAttribute("placeholder")).toBe("Add anything for the team…");

    say("One more thing");
    await waitFor(() => expect(chat).toHaveBeenLastCalledWith(expect.objectContaining({ message: "One more thing", chatId: "c1" })));
  });

  it("moves the typed text to the form when asked for a person before any answer", async () => {
    open();
    fireEvent.change(await screen.findByRole("textbox", { name: "Message Zuva" }), { target: { value: "  my sync is stuck " } });
    fireEvent.click(screen.getByRole("button", { name: "Talk to a person" }));
    expect((screen.getByRole("textbox", { name: "Message" }) as HTMLTextAreaElement).value).toBe("my sync is stuck");
    expect(screen.getByRole("tab", { name: "Write to us" }).getAttribute("aria-selected")).toBe("true");
  });

  it.each([
    ["ok true with an empty reply", { ok: true, reply: "" }],
    ["an unreachable assistant", { ok: false, code: "unreachable", error: "socket closed" }],
  ])("shows %s as the failed turn that leads to the form", async (_case, answer) => {
    open({ chat: vi.fn(async () => answer) });
    await screen.findByRole("textbox", { name: "Message Zuva" });
    say("Where are my notes?");
    expect(await screen.findByText(/I couldn't reach the help desk just now\./)).toBeTruthy();
    expect(screen.queryByText("socket closed")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Write to the team" }));
    expect((screen.getByRole("textbox", { name: "Message" }) as HTMLTextAreaElement).value).toBe("Where are my notes?");
  });

  it("closes on a backdrop click only while no message is on its way", async () => {
    let answer: (v: unknown) => void = () => {};
    const onClose = open({ chat: vi.fn(() => new Promise((resolve) => (answer = resolve))) });
    await screen.findByRole("textbox", { name: "Message Zuva" });
    say("hello");
    fireEvent.click(screen.getByRole("dialog").parentElement!);
    fireEvent.keyDown(window, { key: "Escape" });
    expect(onClose).not.toHaveBeenCalled();
    await act(async () => answer({ ok: true, reply: "Hi" }));
    fireEvent.click(screen.getByRole("dialog"));
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.click(screen.getByRole("dialog").parentElement!);
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});

describe("the contact form", () => {
  const openForm = async (submit: any) => {
    const onClose = open({ status: async () => ({ ok: false, enabled: false }), submit, initialType: "bug" });
    await screen.findByRole("button", { name: "Send message" });
    fireEvent.change(screen.getByRole("textbox", { name: "Message" }), { target: { value: " It crashed " } });
    return onClose;
  };

  it("sends the trimmed message without images and needs an address first", async () => {
    const submit = vi.fn(async () => ({ ok: true }));
    await openForm(submit);
    expect(screen.getByRole("button", { name: "Send message" }).hasAttribute("disabled")).toBe(true);
    expect(screen.getByText("Tavro 1.4.0")).toBeTruthy();
    fireEvent.change(screen.getByPlaceholderText("you@example.com"), { target: { value: " ada@example.org" } });
    fireEvent.click(screen.getByRole("button", { name: "Send message" }));
    expect(await screen.findByText("Thanks. Your message is on its way. We'll reply to your email.")).toBeTruthy();
    expect(submit).toHaveBeenCalledWith({
      email: "ada@example.org", requestType: "bug", message: "It crashed", appVersion: "1.4.0", platform: "other", images: [],
    });
  });

  it.each([
    [{ ok: false, error: "Message is empty." }, "Message is empty. You can also email us directly at support@tavro.app."],
    [{ ok: false }, "Something went wrong. Please try again. You can also email us directly at support@tavro.app."],
  ])("shows a failed send %o with the e-mail alternative", async (answer, shown) => {
    await openForm(vi.fn(async () => answer));
    fireEvent.change(screen.getByPlaceholderText("you@example.com"), { target: { value: "ada@example.org" } });
    fireEvent.click(screen.getByRole("button", { name: "Send message" }));
    expect((await screen.findByRole("alert")).textContent).toBe(shown);
    expect(screen.queryByText(/Thanks\./)).toBeNull();
  });

  it("attaches three of four dropped images, says why, and frees a removed one", async () => {
    await openForm(vi.fn());
    const files = [png("1.png"), png("2.png"), png("3.png"), png("4.png")];
    fireEvent.drop(screen.getByTestId("drop-zone"), { dataTransfer: { files } });
    expect(screen.getByRole("alert").textContent).toBe("You can attach up to 3 images.");
    expect(screen.getAllByRole("button", { name: /^Remove / })).toHaveLength(3);
    expect(screen.getByRole("button", { name: "Attach images" }).hasAttribute("disabled")).toBe(true);
    fireEvent.click(screen.getByRole("button", { name: "Remove 2.png" }));
    expect(URL.revokeObjectURL).toHaveBeenCalledWith("blob:shot");
    expect(screen.queryByRole("alert")).toBeNull();
    expect(within(screen.getByRole("dialog")).getAllByRole("button", { name: /^Remove / })).toHaveLength(2);
  });
});

import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { emailEditStore } from "./emailEdits";
import { EmailDraftCard } from "./EmailDraftCard";
import { LOAD_TIMEOUT_MS } from "../../testing/shellModule";

const draft = (email: Record<string, unknown>) => ({ id: 31, role: "bot", kind: "email", data: { email } }) as never;
const open = { to: ['"Ana Ruiz" <ana@x.org>'], cc: [], subject: "Offer", body: "Hello Ana" };

describe("the prepared email card", { timeout: LOAD_TIMEOUT_MS }, () => {
  it("changing the subject and back drops the edit; a semicolon list goes out as two addresses", async () => {
    const onEmail = vi.fn(async () => ({}));
    render(<EmailDraftCard message={draft(open)} botName="Ada" onEmail={onEmail} />);
    expect(screen.getByRole("article", { name: "Email to Ana Ruiz" })).toBeTruthy();
    const subject = screen.getByLabelText("Subject");
    fireEvent.change(subject, { target: { value: "Offer v2" } });
    expect(screen.getByRole("button", { name: "Send edited" })).toBeTruthy();
    await waitFor(() => expect(emailEditStore.get(31)?.subject).toBe("Offer v2"));
    fireEvent.change(subject, { target: { value: "Offer" } });
    await waitFor(() => expect(emailEditStore.get(31)).toBeUndefined());
    expect(screen.queryByRole("button", { name: "Edited" })).toBeNull();
    fireEvent.change(screen.getByLabelText("To"), { target: { value: "ana@x.org; bo@y.org" } });
    fireEvent.click(screen.getByRole("button", { name: "Send edited" }));
    expect(onEmail).toHaveBeenCalledWith(31, "send", { to: ["ana@x.org", "bo@y.org"], cc: [], subject: "Offer", body: "Hello Ana" });
  });

  it("send is off without a To address", () => {
    render(<EmailDraftCard message={draft({ ...open, to: [] })} botName="Ada" onEmail={vi.fn()} />);
    expect((screen.getByRole("button", { name: "Send" }) as HTMLButtonElement).disabled).toBe(true);
  });

  it("a superseded draft folds to one line and opens read-only", () => {
    render(<EmailDraftCard message={draft({ ...open, status: "superseded" })} botName="Ada" onEmail={vi.fn()} />);
    fireEvent.click(screen.getByRole("button", { name: "✉ Offer · Replaced by a newer draft" }));
    expect((screen.getByLabelText("Subject") as HTMLInputElement).readOnly).toBe(true);
    expect(screen.getByText(/Replaced by a newer draft/)).toBeTruthy();
  });
});

import { cleanup, configure, fireEvent, render, screen, waitFor } from "@testing-library/react";

configure({ asyncUtilTimeout: 5000 });

vi.mock("../api/apiObject", () => ({
  api: { teamServerGet: vi.fn(), teamServerSet: vi.fn(), teamSignup: vi.fn(), teamVerifyEmail: vi.fn(), teamPasswordChange: vi.fn() },
}));
const { api } = await import("../api/apiObject");
const mocked = api as unknown as Record<string, ReturnType<typeof vi.fn>>;
const { TeamServerField } = await import("./TeamServerField");
const { CreateAccountForm, VERIFY_FIRST } = await import("./CreateAccountForm");
const { ChangePasswordForm, PASSWORD_CHANGED } = await import("./ChangePasswordForm");

const type = (label: string, value: string) => fireEvent.change(screen.getByLabelText(label), { target: { value } });
const click = (name: string) => fireEvent.click(screen.getByRole("button", { name }));

beforeEach(() => {
  for (const fn of Object.values(mocked)) fn.mockReset();
});
afterEach(cleanup);

describe("the team server's address", () => {
  it("starts empty, saves what a team server answered for, and shows a refusal in the server's words", async () => {
    mocked.teamServerGet.mockResolvedValue({ ok: true, url: "", signedInTo: null });
    mocked.teamServerSet
      .mockResolvedValueOnce({ ok: false, error: "The team server address must begin with https:// unless the team server runs on this computer." })
      .mockResolvedValueOnce({ ok: true, url: "https://teams.acme.example" });
    const saved = vi.fn();
    render(<TeamServerField onSaved={saved} />);
    const input = (await screen.findByLabelText("Team server")) as HTMLInputElement;
    expect(input.value).toBe("");
    expect(screen.getByRole("button", { name: "Use this server" })).toHaveProperty("disabled", true);
    type("Team server", "http://teams.acme.example");
    click("Use this server");
    expect(await screen.findByRole("alert")).toHaveProperty("textContent", expect.stringMatching(/must begin with https:\/\//));
    type("Team server", " https://teams.acme.example/ ");
    click("Use this server");
    await screen.findByText("Sign-ins now go to https://teams.acme.example.");
    expect(mocked.teamServerSet).toHaveBeenLastCalledWith({ url: "https://teams.acme.example/" });
    expect(saved).toHaveBeenCalledWith("https://teams.acme.example");
    expect(input.value).toBe("https://teams.acme.example");
  });

  it("offers an invite's server without taking it, and is fixed while signed in", async () => {
    mocked.teamServerGet.mockResolvedValueOnce({ ok: true, url: "", signedInTo: null });
    render(<TeamServerField suggested="http://127.0.0.1:8787" />);
    expect(((await screen.findByLabelText("Team server")) as HTMLInputElement).value).toBe("http://127.0.0.1:8787");
    screen.getByText("Your invite is from this team server.");
    expect(mocked.teamServerSet).not.toHaveBeenCalled();
    cleanup();
    mocked.teamServerGet.mockResolvedValueOnce({ ok: true, url: "https://a.example", signedInTo: "https://a.example" });
    render(<TeamServerField suggested="https://b.example" />);
    await screen.findByText("https://a.example");
    screen.getByText("Sign out to change the team server.");
    expect(screen.queryByRole("textbox")).toBeNull();
  });
});

describe("creating an account", () => {
  it("signs up with name and team, then finishes with the mailed code", async () => {
    mocked.teamSignup.mockResolvedValue({ ok: true, signedIn: false, requiresVerification: true, verificationSent: true });
    mocked.teamVerifyEmail
      .mockResolvedValueOnce({ ok: false, error: "wrong or expired code" })
      .mockResolvedValueOnce({ ok: true, user: { id: "u1", email: "ada@acme.test" }, uid: "u1" });
    const signedIn = vi.fn();
    render(<CreateAccountForm onSignedIn={signedIn} />);
    expect(screen.getByRole("button", { name: "Create account" })).toHaveProperty("disabled", true);
    type("Your name", " Ada ");
    type("Email", " ada@acme.test ");
    type("Password", "long enough");
    click("Create account");
    await screen.findByText(VERIFY_FIRST);
    expect(mocked.teamSignup).toHaveBeenCalledWith({ email: "ada@acme.test", password: "long enough", name: "Ada", teamName: null });
    fireEvent.paste(screen.getAllByRole("textbox", { name: /^Code digit/ })[0], { clipboardData: { getData: () => "123456" } });
    click("Verify and continue");
    expect(await screen.findByRole("alert")).toHaveProperty("textContent", "wrong or expired code");
    expect(signedIn).not.toHaveBeenCalled();
    click("Verify and continue");
    await waitFor(() => expect(signedIn).toHaveBeenCalledTimes(1));
    expect(mocked.teamVerifyEmail).toHaveBeenLastCalledWith({ email: "ada@acme.test", code: "123456" });
  });

  it.each<[string, unknown, string]>([
    ["a refusal", { ok: false, error: "password must be at least 8 characters" }, "password must be at least 8 characters"],
    ["no team server", { ok: false, error: "No team server is set up. Add its address in the settings, then sign in." },
      "No team server is set up. Add its address in the settings, then sign in."],
    ["our server's fallback", { ok: false, unavailable: true }, "Signup failed."],
  ])("shows %s and keeps the fields", async (_case, answer, text) => {
    mocked.teamSignup.mockResolvedValue(answer);
    render(<CreateAccountForm onSignedIn={vi.fn()} />);
    type("Team name (optional)", "Acme");
    type("Email", "ada@acme.test");
    type("Password", "short");
    click("Create account");
    expect(await screen.findByRole("alert")).toHaveProperty("textContent", text);
    expect(mocked.teamSignup).toHaveBeenCalledWith({ email: "ada@acme.test", password: "short", name: "", teamName: "Acme" });
    expect((screen.getByLabelText("Password") as HTMLInputElement).value).toBe("short");
  });
});

describe("changing the password", () => {
  it("says so only when the team server changed it", async () => {
    mocked.teamPasswordChange
      .mockResolvedValueOnce({ ok: false, error: "the current password is wrong" })
      .mockResolvedValueOnce({ ok: true, changed: true });
    render(<ChangePasswordForm />);
    type("Current password", "old one!");
    type("New password", "short");
    expect(screen.getByRole("button", { name: "Change password" })).toHaveProperty("disabled", true);
    type("New password", "a new long one");
    click("Change password");
    expect(await screen.findByRole("alert")).toHaveProperty("textContent", "the current password is wrong");
    click("Change password");
    await screen.findByText(PASSWORD_CHANGED);
    expect(mocked.teamPasswordChange).toHaveBeenLastCalledWith({ currentPassword: "old one!", password: "a new long one" });
    expect((screen.getByLabelText("New password") as HTMLInputElement).value).toBe("");
  });
});

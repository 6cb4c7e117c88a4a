import { act, fireEvent, render, screen } from "@testing-library/react";
import { resetPage } from "../../testing/desktopShell";
import { serverDownAnswer } from "../../testing/serverDown";
import { LOAD_TIMEOUT_MS, loadInShell } from "../../testing/shellModule";
import { answerFrom, callsOf, type Replies } from "../frame/onboardingTesting";

afterEach(resetPage);

// The profile our server keeps, as it answers a save.
const saved = ({ profile }: any) => ({ ...EMPTY, ...profile, updatedAt: 1 });
const EMPTY = { name: "", headline: "", summary: "", source: "", ownCompanies: [], ownProducts: [], employers: [], usesTools: [], updatedAt: 0 };

async function renderStep(commands: Replies) {
  const { module, invoke } = await loadInShell(() => import("./AboutYouStep"), answerFrom({
    user_profile_get: EMPTY, linkedin_status: serverDownAnswer("linkedin_status"), client_event_report: { ok: true }, ...commands,
  }));
  const next = vi.fn();
  const researched = vi.fn();
  render(<module.AboutYouStep next={next} researched={researched} />);
  await act(async () => {});
  return { invoke, next, researched };
}

const input = () => screen.getByLabelText("LinkedIn username") as HTMLInputElement;

describe("About you", { timeout: LOAD_TIMEOUT_MS }, () => {
  it("turns a pasted profile address into the bare name when the field loses focus", async () => {
    await renderStep({});
    fireEvent.change(input(), { target: { value: "https://www.linkedin.com/in/janedoe/?trk=x" } });
    fireEvent.blur(input());
    expect(input().value).toBe("janedoe");
  });

  it("refuses a company page", async () => {
    await renderStep({});
    fireEvent.change(input(), { target: { value: "https://www.linkedin.com/company/acme" } });
    expect(screen.getByText(/That is a company page/)).toBeTruthy();
    expect((screen.getByRole("button", { name: "Research my LinkedIn" }) as HTMLButtonElement).disabled).toBe(true);
  });

  it("after a rate-limited research, continues without it: saved as typed by hand, LinkedIn not connected", async () => {
    const { invoke, next } = await renderStep({
      user_profile_build_from_linkedin: { ok: false, error: "rate_limited", profile: EMPTY },
      user_profile_set: saved,
    });
    fireEvent.change(input(), { target: { value: "janedoe" } });
    fireEvent.click(screen.getByRole("button", { name: "Research my LinkedIn" }));
    expect(await screen.findByText("Our LinkedIn research is busy right now. Give it a minute and try again.")).toBeTruthy();
    expect(screen.getByText("Type it in yourself instead")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Continue without it" }));
    await act(async () => {});
    expect(callsOf(invoke, "user_profile_set")[0].profile).toMatchObject({ source: "manual" });
    expect(callsOf(invoke, "linkedin_connect")).toEqual([]);
    expect(next).toHaveBeenCalledOnce();
  });

  it("a research without posts saves from LinkedIn and connects it, but starts no import", async () => {
    const { invoke, researched, next } = await renderStep({
      user_profile_build_from_linkedin: { ok: true, profile: { ...EMPTY, name: "Jane Doe" }, postsRead: 0, rolesFound: 2 },
      user_profile_set: saved,
      linkedin_connect: { ok: true, username: "janedoe" },
    });
    fireEvent.change(input(), { target: { value: "janedoe" } });
    fireEvent.click(screen.getByRole("button", { name: "Research my LinkedIn" }));
    expect(await screen.findByText("Found you")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Continue" }));
    await act(async () => {});
    expect(callsOf(invoke, "user_profile_set")[0].profile).toMatchObject({ name: "Jane Doe", source: "linkedin" });
    expect(callsOf(invoke, "linkedin_connect")).toEqual([{ username: "janedoe" }]);
    expect(researched).not.toHaveBeenCalled();
    expect(next).toHaveBeenCalledOnce();
  });

  it.each([
    ["the server is down and the empty profile comes back", () => ({ ok: false, error: "Your profile was not saved. Try again in a moment.", profile: EMPTY })],
    ["the command is missing", () => Promise.reject("Command user_profile_set not found")],
  ])("tells the user and keeps the typed profile when its save fails (%s)", async (_case, reply) => {
    const { invoke, next } = await renderStep({ user_profile_build_from_linkedin: { ok: false, error: "auth", profile: EMPTY }, user_profile_set: reply });
    fireEvent.change(input(), { target: { value: "janedoe" } });
    fireEvent.click(screen.getByRole("button", { name: "Research my LinkedIn" }));
    fireEvent.click(await screen.findByText("Type it in yourself instead"));
    fireEvent.change(screen.getByLabelText("Your name"), { target: { value: "Jane Doe" } });
    fireEvent.change(screen.getByLabelText("Tools you use (comma-separated)"), { target: { value: "Figma, Linear" } });
    fireEvent.click(screen.getByRole("button", { name: "Continue without it" }));
    expect(await screen.findByText(/Your profile could not be saved just now/)).toBeTruthy();
    expect(next).not.toHaveBeenCalled();
    expect((screen.getByLabelText("Your name") as HTMLInputElement).value).toBe("Jane Doe");
    expect((screen.getByLabelText("Tools you use (comma-separated)") as HTMLInputElement).value).toBe("Figma, Linear");
    expect(callsOf(invoke, "user_profile_set")[0].profile).toMatchObject({ name: "Jane Doe", usesTools: ["Figma", "Linear"] });
  });
});

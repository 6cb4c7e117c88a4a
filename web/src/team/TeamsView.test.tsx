import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { answers, calls } from "../testing/teamApi";
import { inviteLine, sharesLine } from "./InvitesForYou";
import { TeamPage } from "./TeamsView";

vi.mock("../api/apiObject", async () => ({ api: (await import("../testing/teamApi")).api }));
vi.mock("../account/SignInCard", () => ({ SignInCard: () => <div>sign-in form</div> }));

const ME = { signedIn: true, user: { id: "me", email: "me@acme.test" }, me: { team: { name: "Acme" }, role: "admin" } };
let teams = [
  { id: "t1", name: "Acme", role: "admin", syncMode: "auto" },
  { id: "t2", name: "Beta", role: "member" },
];

beforeEach(() => {
  vi.clearAllMocks();
  localStorage.clear();
  teams = [{ id: "t1", name: "Acme", role: "admin", syncMode: "auto" }, { id: "t2", name: "Beta", role: "member" }];
  answers.table = {
    teamSession: () => ME,
    teamsList: () => ({ teams, activeTeamId: "t1" }),
    invitesList: () => ({ invites: [] }),
    configTeamRoster: () => ({ members: [] }),
    teamInvitesList: () => ({ invites: [] }),
    teamJoinInfo: () => ({ ok: false }),
    configPushesList: () => ({ pushes: [] }),
  };
});

const teamButton = (name: string) => screen.findByRole("button", { name: new RegExp(`^${name}`) });
const pressed = () => screen.getAllByRole("button", { pressed: true }).map((b) => b.textContent);

describe("the account panel", () => {
  it("a sign-out that failed says so and keeps the signed-in line", async () => {
    answers.table.teamLogout = () => ({ ok: false, error: "team server unreachable" });
    render(<TeamPage />);
    fireEvent.click(await screen.findByRole("button", { name: "Sign out" }));
    expect((await screen.findByRole("alert")).textContent).toBe("team server unreachable");
    expect(screen.getByText("me@acme.test - Acme (admin)")).toBeTruthy();
    expect(screen.queryByText("sign-in form")).toBeNull();
  });

  it("a session that could not be read is shown as unknown, never as signed out", async () => {
    answers.table.teamSession = () => ({ signedIn: false, unavailable: true });
    render(<TeamPage />);
    expect((await screen.findByRole("alert")).textContent).toMatch(/Could not read your Tavro account/);
    expect(screen.queryByText("Sign in to set up your teams")).toBeNull();
  });

  it("signed out shows the sign-in card and no teams", async () => {
    answers.table.teamSession = () => ({ signedIn: false });
    render(<TeamPage />);
    expect(await screen.findByText("sign-in form")).toBeTruthy();
    expect(calls("teamsList")).toHaveLength(0);
  });
});

describe("the teams browser's selection", () => {
  it("leaving the selected team selects the first one left", async () => {
    vi.spyOn(window, "confirm").mockReturnValue(true);
    render(<TeamPage />);
    fireEvent.click(await teamButton("Beta"));
    expect(calls("teamSetActive")).toEqual([["t2"]]);
    fireEvent.click(screen.getByRole("tab", { name: "Settings" }));
    teams = [{ id: "t1", name: "Acme", role: "admin", syncMode: "auto" }];
    fireEvent.click(screen.getByRole("button", { name: "Leave Beta" }));
    await waitFor(() => expect(screen.getByRole("heading", { level: 2, name: /Acme/ })).toBeTruthy());
    expect(calls("teamLeave")).toEqual([["t2"]]);
  });

  it("a rename keeps the renamed team selected", async () => {
    teams[1].role = "admin";
    render(<TeamPage />);
    fireEvent.click(await teamButton("Beta"));
    fireEvent.click(screen.getByRole("tab", { name: "Settings" }));
    teams = [{ id: "t1", name: "Acme", role: "admin", syncMode: "auto" }, { id: "t2", name: "Beta Two", role: "admin" }];
    const [rename] = screen.getAllByRole("textbox", { name: "Team name" }).filter((f) => (f as HTMLInputElement).value === "Beta");
    fireEvent.change(rename, { target: { value: "Beta Two" } });
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    await waitFor(() => expect(pressed()[0]).toMatch(/^Beta Two/));
    expect(calls("teamRename")).toEqual([["t2", "Beta Two"]]);
  });

  it("a created team is selected, and one created without an id keeps the selection", async () => {
    render(<TeamPage />);
    fireEvent.click(await teamButton("Beta"));
    const field = screen.getByRole("textbox", { name: "Team name" });
    teams = [...teams, { id: "t3", name: "Gamma", role: "admin" }];
    answers.table.teamCreate = () => ({ ok: true, team: { id: "t3" } });
    fireEvent.change(field, { target: { value: " Gamma " } });
    fireEvent.keyDown(field, { key: "Enter" });
    await waitFor(() => expect(calls("teamsList")).toHaveLength(2));
    await waitFor(() => expect(pressed()[0]).toMatch(/^Gamma/));
    expect(calls("teamCreate")).toEqual([[{ name: "Gamma" }]]);
    answers.table.teamCreate = () => ({ ok: true });
    fireEvent.change(field, { target: { value: "Delta" } });
    fireEvent.click(screen.getByRole("button", { name: "Create" }));
    await waitFor(() => expect(calls("teamsList")).toHaveLength(3));
    expect(pressed()[0]).toMatch(/^Gamma/);
  });

  it("the tab chosen for a team comes back when the user switches back to it", async () => {
    render(<TeamPage />);
    await teamButton("Acme");
    fireEvent.click(screen.getByRole("tab", { name: "Shared" }));
    fireEvent.click(await teamButton("Beta"));
    expect(screen.getByRole("tab", { name: "People" }).getAttribute("aria-selected")).toBe("true");
    fireEvent.click(await teamButton("Acme"));
    expect(screen.getByRole("tab", { name: "Shared" }).getAttribute("aria-selected")).toBe("true");
    expect(await screen.findByText(/This team is set to auto sync/)).toBeTruthy();
  });

  it("a team list that failed is said to have failed, not that there is no team", async () => {
    answers.table.teamsList = () => ({ ok: false, error: "zelko not running" });
    render(<TeamPage />);
    expect((await screen.findByRole("alert")).textContent).toMatch(/Could not load your teams/);
    expect(screen.queryByText("You are not on a team yet.")).toBeNull();
  });
});

describe("invites for the user", () => {
  it.each([
    [{ id: "i", teamName: "A", invitedByName: "Ann", role: "member", memberCount: 1, preview: { totalItems: 3, byType: { skill: 2, mcp: 1 } } },
      "Ann invited you as member. 1 member on this team.", "Shares 3 items: 2 skill, 1 mcp."],
    [{ id: "i", teamName: "A", role: "admin", memberCount: 1200, preview: { totalItems: 0 } }, "You are invited as admin. 1,200 members on this team.", ""],
  ])("%o", (invite, line, shares) => {
    expect([inviteLine(invite), sharesLine(invite)]).toEqual([line, shares]);
  });
});

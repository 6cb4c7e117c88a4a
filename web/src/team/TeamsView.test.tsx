import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { answers, calls } from "../testing/teamApi";
import { inviteLine, sharesLine } from "./InvitesForYou";
import { TeamPage } from "./TeamsView";

vi.mock("../api/apiObject", async () => ({ api: (await import("../testing/teamApi")).api }));
vi.mock("../account/SignInCard", () => ({ SignInCard: () => <div>sign-in form</div> }));

const USER = { id: "me", email: "me@acme.test" };
const ME = {
  signedIn: true, baseUrl: "https://team.acme.test", user: USER, me: { user: USER, team: { id: "t1", name: "Acme", role: "admin" }, role: "admin" },
};
const team = (id: string, name: string, role: "admin" | "member", syncMode = "manual") => ({ id, name, role, syncMode, memberCount: 2 });
let teams = [team("t1", "Acme", "admin", "auto"), team("t2", "Beta", "member")];

beforeEach(() => {
  vi.clearAllMocks();
  localStorage.clear();
  teams = [team("t1", "Acme", "admin", "auto"), team("t2", "Beta", "member")];
  answers.table = {
    teamSession: () => ME,
    teamServerGet: () => ({ ok: true, url: "https://team.acme.test", signedInTo: null }),
    teamsList: () => ({ ok: true, teams, activeTeamId: "t1" }),
    teamSetActive: (id: string) => ({ ok: true, activeTeamId: id }),
    invitesList: () => ({ ok: true, invites: [] }),
    configTeamRoster: () => ({ ok: true, members: [] }),
    teamInvitesList: () => ({ ok: true, invites: [] }),
    teamJoinInfo: () => ({ ok: false, error: "Only admins can see the join link." }),
    configPushesList: () => ({ ok: true, pushes: [] }),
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
    teams = [team("t1", "Acme", "admin", "auto")];
    fireEvent.click(screen.getByRole("button", { name: "Leave Beta" }));
    await waitFor(() => expect(screen.getByRole("heading", { level: 2, name: /Acme/ })).toBeTruthy());
    expect(calls("teamLeave")).toEqual([["t2"]]);
  });

  it("a rename keeps the renamed team selected", async () => {
    teams[1].role = "admin";
    render(<TeamPage />);
    fireEvent.click(await teamButton("Beta"));
    fireEvent.click(screen.getByRole("tab", { name: "Settings" }));
    teams = [team("t1", "Acme", "admin", "auto"), team("t2", "Beta Two", "admin")];
    const [rename] = screen.getAllByRole("textbox", { name: "Team name" }).filter((f) => (f as HTMLInputElement).value === "Beta");
    fireEvent.change(rename, { target: { value: "Beta Two" } });
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    await waitFor(() => expect(pressed()[0]).toMatch(/^Beta Two/));
    expect(calls("teamRename")).toEqual([["t2", "Beta Two"]]);
  });

  it("a created team is selected, and a refused creation keeps the selection and says why", async () => {
    render(<TeamPage />);
    fireEvent.click(await teamButton("Beta"));
    const field = screen.getByRole("textbox", { name: "Team name" });
    teams = [...teams, team("t3", "Gamma", "admin")];
    answers.table.teamCreate = () => ({ ok: true, team: teams[2] });
    fireEvent.change(field, { target: { value: " Gamma " } });
    fireEvent.keyDown(field, { key: "Enter" });
    await waitFor(() => expect(calls("teamsList")).toHaveLength(2));
    await waitFor(() => expect(pressed()[0]).toMatch(/^Gamma/));
    expect(calls("teamCreate")).toEqual([[{ name: "Gamma" }]]);
    answers.table.teamCreate = () => ({ ok: false, error: "You have reached the number of teams you can create." });
    fireEvent.change(field, { target: { value: "Delta" } });
    fireEvent.click(screen.getByRole("button", { name: "Create" }));
    expect(await screen.findByText("You have reached the number of teams you can create.")).toBeTruthy();
    expect(calls("teamsList")).toHaveLength(2);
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

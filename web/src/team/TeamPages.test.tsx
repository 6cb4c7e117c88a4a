import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { PENDING_INVITE_KEY } from "./pendingInvite";
import { chooseTeam } from "./teamAccount";
import { TeamMembersPage } from "./TeamMembersPage";
import { TeamMemoryPage } from "./TeamMemoryPage";

import { answers, calls } from "../testing/teamApi";

vi.mock("../api/apiObject", async () => ({ api: (await import("../testing/teamApi")).api }));
vi.mock("../account/SignInCard", () => ({
  SignInCard: ({ onSignedIn }: { onSignedIn: () => void }) => <button type="button" onClick={onSignedIn}>Sign in here</button>,
}));

const USER = { id: "me", email: "me@acme.test" };
const ME = {
  signedIn: true, baseUrl: "https://team.acme.test", user: USER, me: { user: USER, team: { id: "t1", name: "Acme", role: "admin" }, role: "admin" },
};
const ADMIN_TEAM = { id: "t1", name: "Acme", role: "admin", syncMode: "manual", memberCount: 2 };
const ROSTER = {
  ok: true,
  members: [
    { membershipId: "m1", userId: "me", name: "Me", email: "me@acme.test", role: "admin", status: "active" },
    { membershipId: "m2", userId: "ann", name: "Ann", email: "ann@acme.test", role: "member", status: "active" },
    { membershipId: "m3", userId: "bob", name: null, email: "bob@acme.test", role: "member", status: "removed" },
  ],
};

const shared = (itemType: string, itemKey: string, name: string) => ({ itemType, itemKey, name, installed: false, conflict: false, duplicate: false });

function world(over: Record<string, (...args: any[]) => unknown> = {}) {
  answers.table = {
    teamSession: () => ME,
    teamServerGet: () => ({ ok: true, url: "https://team.acme.test", signedInTo: null }),
    teamsList: () => ({ ok: true, teams: [ADMIN_TEAM], activeTeamId: "t1" }),
    configTeamRoster: () => ROSTER,
    configPushesList: () => ({ ok: true, pushes: [] }),
    teamInvitesList: () => ({ ok: true, invites: [{ id: "i1", email: "cy@acme.test", role: "member" }] }),
    teamJoinInfo: () => ({ ok: true, code: "J0IN", acceptUrl: "https://tavro.test/join/J0IN" }),
    invitesList: () => ({ ok: true, invites: [] }),
    inviteCreate: ({ email, role }: { email: string; role: "admin" | "member" }) => ({
      ok: true, invite: { id: "i2", email, role, state: "pending" }, inviteSent: true,
    }),
    ...over,
  };
}

beforeEach(() => {
  vi.clearAllMocks();
  localStorage.clear();
  world();
});

describe("choosing the team after a load", () => {
  const teams = [{ id: "a" }, { id: "b" }, { id: "c" }];
  it.each([
    ["the preferred team", "c", "b", "a", "c"],
    ["the current team when none is preferred", undefined, "b", "a", "b"],
    ["the active team when the selection is gone", undefined, "gone", "c", "c"],
    ["the first team when neither is there", "gone", "gone", "gone", "a"],
    ["the first team when no team is preferred on purpose", null, "b", null, "a"],
  ])("%s", (_, preferred, current, active, expected) => {
    expect(chooseTeam(teams, preferred, current, active)).toBe(expected);
  });
  it("no team at all selects nothing", () => expect(chooseTeam([], "a", "a", "a")).toBeNull());
});

describe("the team memory page", () => {
  it("reads an invite's preview by type, in the order given", async () => {
    world({
      teamsList: () => ({ ok: true, teams: [], activeTeamId: null }),
      invitesList: () => ({ ok: true, invites: [{ id: "i1", teamName: "Acme", invitedByName: "Ann", role: "member", memberCount: 1,
        preview: { totalItems: 3, byType: { skill: 2, memory: 1 } } }] }),
    });
    render(<TeamMemoryPage />);
    expect(await screen.findByText("Acme invited you")).toBeTruthy();
    expect(screen.getByText("Ann invited you as member. 1 member. Shares 2 skill, 1 company knowledge.")).toBeTruthy();
    expect(screen.getByText("You are not on a team yet")).toBeTruthy();
  });

  it("lists what a teammate shares, with the figures, and no picker for one team", async () => {
    world({
      configPushesList: () => ({ ok: true, pushes: [
        { push: { id: "p2", pinned: false }, pack: { ownerUserId: "ann" }, items: [shared("agent", "a1", "Reviewer"), shared("memory", "memory:x", "X")] },
        { push: { id: "p3", pinned: false }, pack: { ownerUserId: "bob" }, items: [] },
      ] }),
    });
    render(<TeamMemoryPage />);
    expect(await screen.findByText("Reviewer")).toBeTruthy();
    expect(screen.getByText("Shared by Ann")).toBeTruthy();
    const figures = [...document.querySelectorAll(".team-figure-n")].map((n) => n.textContent);
    expect(figures).toEqual(["2", "1", "2"]);
    expect(screen.queryByRole("combobox", { name: "Team" })).toBeNull();
  });

  it("a pushes list that failed says so and offers nothing to share", async () => {
    world({ configPushesList: () => ({ ok: false, error: "team server unreachable" }) });
    render(<TeamMemoryPage />);
    expect((await screen.findByRole("alert")).textContent).toMatch(/Could not load what this team shares/);
    expect(screen.queryByText(/Nothing shared/)).toBeNull();
    expect(screen.queryByRole("button", { name: /^Add / })).toBeNull();
  });

  it("a refused change of how updates install shows its error and keeps the mode", async () => {
    world({ teamSyncModeSet: () => ({ ok: false, error: "Only admins can change this." }) });
    render(<TeamMemoryPage />);
    fireEvent.click(await screen.findByRole("radio", { name: "Auto" }));
    expect((await screen.findByRole("alert")).textContent).toBe("Only admins can change this.");
    expect(screen.getByText("When I choose")).toBeTruthy();
  });

  it("a session that could not be read is not taken for signed out", async () => {
    world({ teamSession: () => ({ signedIn: false, unavailable: true }) });
    render(<TeamMemoryPage />);
    expect((await screen.findByRole("alert")).textContent).toMatch(/Could not read your Tavro account/);
    expect(screen.queryByText("Sign in to use teams")).toBeNull();
  });

  it("a code kept before signing in goes to the invite dialog right after, and the key is removed", async () => {
    let signedIn = false;
    world({ teamSession: () => (signedIn ? ME : { signedIn: false }) });
    localStorage.setItem(PENDING_INVITE_KEY, "abc");
    const handed = vi.fn();
    window.addEventListener("tavro:invite-code", handed);
    render(<TeamMemoryPage />);
    await screen.findByText("Sign in to use teams");
    expect(handed).not.toHaveBeenCalled();
    signedIn = true;
    fireEvent.click(screen.getByRole("button", { name: "Sign in here" }));
    await waitFor(() => expect(handed).toHaveBeenCalledTimes(1));
    expect((handed.mock.calls[0][0] as CustomEvent).detail).toEqual({ code: "abc" });
    expect(localStorage.getItem(PENDING_INVITE_KEY)).toBeNull();
    window.removeEventListener("tavro:invite-code", handed);
  });
});

describe("the team members page", () => {
  const rowOf = async (name: string) => (await screen.findByText(name)).closest("tr") as HTMLElement;

  it("shows an admin the buttons only on active members who are not admins", async () => {
    render(<TeamMembersPage />);
    expect(within(await rowOf("Ann")).getByRole("button", { name: "Make admin" })).toBeTruthy();
    expect(within(await rowOf("Me")).queryByRole("button")).toBeNull();
    const bob = await rowOf("bob@acme.test");
    expect(within(bob).getByText("Removed")).toBeTruthy();
    expect(within(bob).queryByRole("button")).toBeNull();
    expect(screen.getByText("Acme. 2 members.")).toBeTruthy();
    expect(within(await rowOf("cy@acme.test")).getByRole("button", { name: "Cancel invite" })).toBeTruthy();
    expect((screen.getByRole("textbox", { name: "Team join link" }) as HTMLInputElement).value).toBe("https://tavro.test/join/J0IN");
  });

  it("a member who is not an admin sees the people and can only leave", async () => {
    world({ teamsList: () => ({ ok: true, teams: [{ ...ADMIN_TEAM, role: "member" }], activeTeamId: "t1" }) });
    render(<TeamMembersPage />);
    await rowOf("Ann");
    expect(screen.queryByRole("textbox", { name: "Invite by email" })).toBeNull();
    expect(screen.queryByRole("textbox", { name: "Team join link" })).toBeNull();
    expect(screen.queryByRole("button", { name: "Make admin" })).toBeNull();
    expect(screen.queryByRole("button", { name: "Delete team" })).toBeNull();
    expect(screen.queryByRole("button", { name: "Save" })).toBeNull();
    expect(screen.getByRole("button", { name: "Leave team" })).toBeTruthy();
    expect(calls("teamInvitesList")).toHaveLength(0);
  });

  it("join information answered with ok false hides the join link", async () => {
    world({ teamJoinInfo: () => ({ ok: false, error: "The join link was turned off." }) });
    render(<TeamMembersPage />);
    await rowOf("Ann");
    expect(screen.queryByText("Join link")).toBeNull();
  });

  it("a declined confirmation sends nothing", async () => {
    const confirm = vi.spyOn(window, "confirm").mockReturnValue(false);
    render(<TeamMembersPage />);
    fireEvent.click(within(await rowOf("Ann")).getByRole("button", { name: "Remove" }));
    expect(confirm).toHaveBeenCalledWith("Remove Ann from Acme?");
    expect(calls("teamMemberRemove")).toHaveLength(0);
    confirm.mockRestore();
  });

  it("a removal the team server refused shows its words and the roster as the server has it", async () => {
    vi.spyOn(window, "confirm").mockReturnValue(true);
    world({ teamMemberRemove: () => ({ ok: false, error: "You cannot remove the last admin." }) });
    render(<TeamMembersPage />);
    fireEvent.click(within(await rowOf("Ann")).getByRole("button", { name: "Remove" }));
    expect((await screen.findByRole("alert")).textContent).toBe("You cannot remove the last admin.");
    expect(calls("teamMemberRemove")[0]).toEqual(["t1", "m2"]);
    await waitFor(() => expect(calls("configTeamRoster")).toHaveLength(2));
  });

  it.each([
    ["refused", () => ({ ok: false, error: "cy@acme.test is already on this team." }), "cy@acme.test is already on this team."],
    ["unreachable", () => { throw new Error("gone"); }, "Could not reach the team server."],
  ])("an invite %s shows why and keeps the typed address", async (_, answer, text) => {
    world({ inviteCreate: answer });
    render(<TeamMembersPage />);
    const field = await screen.findByRole("textbox", { name: "Invite by email" });
    fireEvent.change(field, { target: { value: "cy@acme.test" } });
    fireEvent.keyDown(field, { key: "Enter" });
    expect((await screen.findByRole("alert")).textContent).toBe(text);
    expect((field as HTMLInputElement).value).toBe("cy@acme.test");
  });

  it("a sent invite says so and empties the field", async () => {
    render(<TeamMembersPage />);
    const field = await screen.findByRole("textbox", { name: "Invite by email" });
    fireEvent.change(field, { target: { value: " cy@acme.test " } });
    fireEvent.click(screen.getByRole("button", { name: "Send invite" }));
    expect((await screen.findByRole("status")).textContent).toBe("Invited cy@acme.test.");
    expect(calls("inviteCreate")[0]).toEqual([{ email: "cy@acme.test", role: "member", teamId: "t1" }]);
    expect((field as HTMLInputElement).value).toBe("");
  });

  it("the name cannot be saved unchanged, and a rename reloads the teams keeping this one", async () => {
    world({ teamsList: () => ({ ok: true, teams: [{ ...ADMIN_TEAM, id: "t0", name: "Other" }, ADMIN_TEAM], activeTeamId: "t1" }) });
    render(<TeamMembersPage />);
    // The rename row comes before the form that creates another team.
    const [name] = await screen.findAllByRole("textbox", { name: "Team name" });
    expect(screen.getByRole("button", { name: "Save" })).toHaveProperty("disabled", true);
    fireEvent.change(name, { target: { value: "Acme Two " } });
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Save" })));
    expect(calls("teamRename")[0]).toEqual(["t1", "Acme Two"]);
    await waitFor(() => expect(calls("teamsList")).toHaveLength(2));
    expect((screen.getByRole("combobox", { name: "Team" }) as HTMLSelectElement).value).toBe("t1");
  });
});

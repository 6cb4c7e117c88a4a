import { resetPage } from "../testing/desktopShell";
import { demoAnswer } from "./demoAnswers";
import { demoAccount, resetDemo } from "./demoWorld";

beforeEach(resetDemo);
afterEach(resetPage);

describe("demo answers of commands", () => {
  it.each<[string, unknown]>([
    ["memory_stats", { active: 0, total: 0, byKind: {} }],
    ["gmail_connect", { ok: false, error: "This step does not run in the demo. Use Skip or Continue to move on." }],
    ["convert_pdf", { error: "PDF conversion is available in the Tavro desktop app." }],
    ["read_file", { ok: true }],
    ["take_invite_code", null],
    ["roots", { home: "/Users/you", roots: [] }],
    ["zelko_up", { up: true }],
    ["team_auth0_login", { ok: false, error: "Google sign in is off in the demo. Use your email instead." }],
  ])("%s answers %j", async (command, expected) => {
    await expect(demoAnswer(command)).resolves.toEqual(expected);
  });

  it("signs the demo world in and out", async () => {
    await demoAnswer("team_start", { email: "  new@example.com " });
    expect(await demoAnswer("team_session")).toEqual({ signedIn: false });
    await demoAnswer("team_verify_email", { code: "123456" });
    expect(demoAccount()).toEqual({ email: "new@example.com", uid: "demo" });
    expect(await demoAnswer("team_session")).toEqual({
      signedIn: true,
      user: { email: "new@example.com", id: "demo" },
    });
    await demoAnswer("team_logout");
    expect(demoAccount()).toBeNull();
  });

  it("connects a demo AI app and counts it", async () => {
    const answer = (await demoAnswer("ai_app_set", { appId: "codex", connected: true })) as {
      apps: { id: string; connected: boolean; status: string }[];
      totals: { connected: number };
      changedAppId: string;
    };
    expect(answer.changedAppId).toBe("codex");
    expect(answer.totals.connected).toBe(1);
    expect(answer.apps.find((app) => app.id === "codex")).toMatchObject({ connected: true, status: "connected" });
    await demoAnswer("ai_app_set", { appId: "not-an-app", connected: true });
    expect(((await demoAnswer("ai_apps_state")) as typeof answer).totals.connected).toBe(1);
  });
});

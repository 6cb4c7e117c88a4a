import { isCommandName } from "./commandNames";
import { FALLBACK_COMMANDS, fallbackAnswer } from "../demo/fallbackAnswers";

describe("fallbackAnswer", () => {
  it("answers only for real command names", () => {
    expect(FALLBACK_COMMANDS.filter((name) => !isCommandName(name))).toEqual([]);
  });

  it.each([
    ["take_invite_code", null],
    ["take_auth_callback_url", null],
    ["read_file", { unavailable: true }],
    ["no_such_command", { unavailable: true }],
    ["list_dir", { entries: [] }],
    ["convert_pdf", { unavailable: true, error: "PDF conversion is available in the Tavro desktop app." }],
  ])("%s answers %j", (name, expected) => {
    expect(fallbackAnswer(name)).toEqual(expected);
  });

  it("gives a separate value on every call", () => {
    const first = fallbackAnswer("local_models_status") as { ollama: { models: unknown[] } };
    first.ollama.models.push("changed");
    expect(fallbackAnswer("local_models_status")).toEqual(fallbackAnswer("local_models_set"));
    expect((fallbackAnswer("local_models_status") as typeof first).ollama.models).toEqual([]);
    const missing = fallbackAnswer("read_file") as Record<string, unknown>;
    missing.unavailable = false;
    expect(fallbackAnswer("read_file")).toEqual({ unavailable: true });
  });

  it("carries the empty profile inside the LinkedIn profile build answer", () => {
    expect(fallbackAnswer("user_profile_build_from_linkedin")).toEqual({
      ok: false,
      error: "unavailable",
      profile: fallbackAnswer("user_profile_get"),
    });
    expect(fallbackAnswer("user_profile_set")).toEqual(fallbackAnswer("user_profile_get"));
  });
});

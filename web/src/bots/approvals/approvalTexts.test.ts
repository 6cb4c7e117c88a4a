import { decisionButtons, doneText, emailPlainBody, emailRows, outcomeText } from "./approvalTexts";

const labels = (card: object, compact = false) => decisionButtons(card, compact).map((b) => `${b.label}=${b.decision}`);

describe("decision buttons per card", () => {
  it.each([
    ["a finished e-mail", { email: { draft: false } }, false, ["Discard=deny", "Request edits=edit", "Send=once"]],
    ["an e-mail still drafting", { email: { draft: true } }, false, ["Not now=deny", "Always allow=always", "Allow once=once"]],
    ["a routine's request", { job_id: "j1", tool: "mcp__gmail__send" }, false, ["Not now=deny", "Allow for this task=once"]],
    ["an outside app's tool", { tool: "mcp__google_calendar__create_event" }, false,
      ["Not now=deny", "Allow all Google Calendar actions=app", "Always allow=always", "Allow once=once"]],
    ["an outside app's tool, compact", { tool: "mcp__google_calendar__create_event" }, true, ["Not now=deny", "Always allow=always", "Allow once=once"]],
    ["a file write", { tool: "write_file" }, false, ["Not now=deny", "Always allow=always", "Allow once=once"]],
    ["the program's own server", { tool: "mcp__tavro__search" }, false, ["Not now=deny", "Always allow=always", "Allow once=once"]],
    ["the program's own memory tool", { tool: "remember" }, false, ["Not now=deny", "Allow once=once"]],
    ["the own server's memory tool", { tool: "mcp__tavro__forget_memory" }, true, ["Not now=deny", "Allow once=once"]],
    ["an outside app that remembers", { tool: "mcp__notes__remember" }, true, ["Not now=deny", "Always allow=always", "Allow once=once"]],
  ])("%s", (_what, card, compact, expected) => {
    expect(labels(card, compact)).toEqual(expected);
  });
});

describe("texts once decided", () => {
  it.each([
    [{ status: "superseded" }, undefined, "Replaced by a newer request.", false],
    [{ status: "edit_requested" }, undefined, "You asked for changes.", false],
    [{ status: "edit_requested", edit_note: "shorter" }, undefined, 'You asked for changes: "shorter"', false],
    [{ status: "denied", email: {} }, undefined, "Discarded. Nothing was sent.", false],
    [{ status: "denied" }, undefined, "You said no.", false],
    [{ status: "approved", email: {} }, undefined, "Sent on your OK.", true],
    [{ status: "approved", job_id: "j" }, undefined, "Allowed for this task. It ran again.", true],
    [{ status: "approved", decision: "app" }, "Slack", "Every Slack action is allowed from now on.", true],
    [{ status: "approved", decision: "app" }, null, "Every app action is allowed from now on.", true],
    [{ status: "approved", decision: "always" }, undefined, "Allowed from now on.", true],
    [{ status: "approved", decision: "once" }, undefined, "Allowed once.", true],
  ])("%j", (card, app, text, granted) => {
    expect(outcomeText(card, app)).toEqual({ text, granted });
  });

  it.each([
    ["edit", {}, "Sent your changes to Ada. The new version comes back here."],
    ["deny", { email: {} }, "Discarded. Nothing was sent."],
    ["deny", {}, "Okay, it won't do that."],
    ["dismiss", {}, "Cleared."],
    ["once", { email: {} }, "Sending. Ada is on it."],
    ["always", {}, "Allowed. Ada is carrying on."],
  ])("deciding %s on %j", (decision, card, text) => {
    expect(doneText(decision, card, "Ada")).toBe(text);
  });
});

describe("the e-mail preview", () => {
  it.each([
    [{ via: "Gmail" }, ["From: Your Gmail account", "To: Not set yet", "Subject: No subject"]],
    [{ via: "Outlook", is_reply: true }, ["From: Your Outlook account", "To: The person in that email thread", "Subject: Reply in the same thread"]],
    [{ via: "command", trigger: "Invoice due", to: ["a@x.io", "b@x.io"], cc: ["c@x.io"] },
      ["From: Your mail account", "To: a@x.io, b@x.io", "Cc: c@x.io", 'Subject: The "Invoice due" email']],
  ])("%j", (email, rows) => {
    expect(emailRows(email).map((r) => `${r.label}: ${r.value}`)).toEqual(rows);
  });

  it("shows the text, else the variables, else who fills it in", () => {
    expect(emailPlainBody({ text: "Hi" })).toBe("Hi");
    expect(emailPlainBody({ variables: { name: "Ann", n: 3 } })).toBe("name: Ann\nn: 3");
    expect(emailPlainBody({})).toBe("The body is filled in by the email app when it sends.");
  });
});

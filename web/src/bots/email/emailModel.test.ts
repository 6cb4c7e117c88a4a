import { addressPart, displayName, isEditedDraft, parseAddresses } from "./emailModel";

describe("address lists", () => {
  it.each([
    ["ana@x.org; bo@y.org", ["ana@x.org", "bo@y.org"]],
    ["Ana <ana@x.org>,bo@y.org ,  ", ["Ana <ana@x.org>", "bo@y.org"]],
    [" ; , ", []],
    ["", []],
  ])("%j splits into %j", (text, list) => expect(parseAddresses(text)).toEqual(list));

  it.each([
    ['"Ana Ruiz" <ana@x.org>', "Ana Ruiz", "ana@x.org"],
    ["<ana@x.org>", "<ana@x.org>", "ana@x.org"],
    ["ana@x.org", "ana@x.org", "ana@x.org"],
    ["Ana", "Ana", ""],
  ])("%j is named %j at %j", (text, name, address) => {
    expect(displayName(text)).toBe(name);
    expect(addressPart(text)).toBe(address);
  });
});

it("a draft changed and changed back is no longer edited; a reordered list is an edit", () => {
  const bot = { to: ["ana@x.org", "bo@y.org"], cc: [], subject: "Offer", body: "Hi" };
  const now = { to: parseAddresses("ana@x.org; bo@y.org"), cc: [], subject: "Offer!", body: "Hi" };
  expect(isEditedDraft(bot, now)).toBe(true);
  expect(isEditedDraft(bot, { ...now, subject: "Offer" })).toBe(false);
  expect(isEditedDraft(bot, { ...now, subject: "Offer", to: ["bo@y.org", "ana@x.org"] })).toBe(true);
  expect(isEditedDraft({ subject: "Offer" }, { to: [], cc: [], subject: "Offer", body: "" })).toBe(false);
});

import {
  isCompanyPage, linkedinErrorMessage, mergeResearch, normaliseUsername, profileSaved, profileToSave,
} from "./linkedinProfile";

describe("the LinkedIn user name", () => {
  it.each([
    ["janedoe", "janedoe"],
    ["  janedoe  ", "janedoe"],
    ["@janedoe", "janedoe"],
    ["https://www.linkedin.com/in/janedoe/?utm_source=share", "janedoe"],
    ["linkedin.com/in/Jane-Doe-42#about", "Jane-Doe-42"],
    ["HTTPS://WWW.LINKEDIN.COM/IN/janedoe", "janedoe"],
    ["https://de.linkedin.com/in/j%C3%BCrgen-m/", "jürgen-m"],
    ["jane doe", "janedoe"],
    ["janedoe/details/experience", "janedoe"],
    ["bad%E0%A4%A", "bad%E0%A4%A"],
  ])("%j becomes %j", (typed, name) => {
    expect(normaliseUsername(typed)).toBe(name);
  });

  it("tells a company page from a personal one", () => {
    expect(isCompanyPage("https://www.linkedin.com/company/acme/")).toBe(true);
    expect(isCompanyPage("https://www.linkedin.com/in/acme")).toBe(false);
  });

  it("names the profile address for a profile that was not found, and falls back for unknown codes", () => {
    expect(linkedinErrorMessage("not_found", "janedoe")).toContain("https://www.linkedin.com/in/janedoe.");
    expect(linkedinErrorMessage("unreachable", "janedoe")).toBe(linkedinErrorMessage("zelko_down", "x"));
    expect(linkedinErrorMessage("unconfigured", "janedoe")).toMatch(/^LinkedIn research is not set up/);
  });
});

describe("the profile form", () => {
  it("takes the research field by field and keeps what the research left empty", () => {
    const form = { name: "Jane", headline: "Founder", ownProducts: "", employers: "Old Co", usesTools: "Figma", summary: "" };
    const merged = mergeResearch(form, {
      name: "Jane Doe", headline: "", ownCompanies: ["Acme"], ownProducts: ["Rocket", "Acme"], employers: [],
      usesTools: ["Linear"], summary: "Builds rockets.",
    });
    expect(merged).toEqual({
      name: "Jane Doe", headline: "Founder", ownProducts: "Acme, Rocket", employers: "Old Co", usesTools: "Linear",
      summary: "Builds rockets.",
    });
  });

  it("counts a save as failed when the answer reads back another profile", () => {
    const sent = profileToSave({ name: "Jane", headline: "", ownProducts: "A, , B", employers: "", usesTools: "", summary: "" }, "manual");
    expect(sent.ownProducts).toEqual(["A", "B"]);
    const empty = { name: "", headline: "", summary: "", source: "", ownProducts: [], updatedAt: 0 };
    expect(profileSaved(sent, empty)).toBe(false);
    expect(profileSaved(sent, { ...sent, updatedAt: 5 })).toBe(true);
    expect(profileSaved(sent, { ok: true })).toBe(true);
    expect(profileSaved(sent, { ok: false, error: "zelko_down" })).toBe(false);
  });
});

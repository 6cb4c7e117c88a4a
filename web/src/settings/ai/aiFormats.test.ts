import {
  formBaseUrl, pagesOf, contextText, placeIsCity, policyFlags, priceText, providerPlace, roomText, windowChoices,
} from "./aiFormats";

describe("prices per million tokens", () => {
  it.each([
    [0.1, "USD", "$0.10"],
    [0.4, "USD", "$0.40"],
    [0.1, "CHF", "CHF 0.10"],
    [1.25, "EUR", "€1.25"],
    [2, "GBP", "£2.00"],
    [0.1, undefined, "EUR 0.10"],
    [0.1, null, "EUR 0.10"],
  ])("%s in %s reads %s", (amount, currency, text) => {
    expect(priceText(amount, currency)).toBe(text);
  });
});

describe("where a provider processes data", () => {
  it.each([
    [{ city: "Tokyo", country_name: "Japan" }, "Tokyo", true],
    [{ city: "Singapore", country_name: "Singapore" }, "Singapore", false],
    [{ city: null, country_name: "France" }, "France", false],
  ])("%o is placed in %s", (p, place, city) => {
    expect(providerPlace(p)).toBe(place);
    expect(placeIsCity(p)).toBe(city);
  });
});

describe("memory of a model", () => {
  it.each([
    [32768, 49, "32k"],
    [131072, 197, "128k"],
    [600, 1, "600"],
    [1024, 2, "1k"],
  ])("a context of %i tokens is about %i pages (%s)", (ctx, pages, text) => {
    expect(pagesOf(ctx)).toBe(pages);
    expect(contextText(ctx)).toBe(text);
  });

  it("offers only the windows the largest model can hold, or every size when nothing is known", () => {
    const labels = (models: { ctx_max?: number | null }[]) => windowChoices(models).map((c) => c.label);
    expect(labels([{ ctx_max: 8192 }, { ctx_max: 32768 }])).toEqual(["Auto", "8k", "16k", "32k"]);
    expect(labels([{ ctx_max: null }, {}])).toEqual(["Auto", "8k", "16k", "32k", "64k", "128k"]);
    expect(labels([])).toEqual(["Auto", "8k", "16k", "32k", "64k", "128k"]);
  });

  it("asks for the model's size and ten gigabytes to spare", () => {
    expect(roomText(9.5e9, 15.7e9)).toBe(
      "Needs about 20 GB free on this computer, and there is 15 GB. Free up some space to download it.");
  });
});

describe("the base address of a custom server's form", () => {
  it.each([
    ["https://pod.example.net/v1", "https://pod.example.net/v1"],
    ["http://127.0.0.1:8000", "http://127.0.0.1:8000/v1"],
    ["http://127.0.0.1:8000/", "http://127.0.0.1:8000/v1"],
    ["https://gw.example.com/openai", "https://gw.example.com/openai/v1"],
    ["", ""],
  ])("%s reads %s", (origin, url) => {
    expect(formBaseUrl(origin)).toBe(url);
  });
});

describe("what the team's policy leaves open", () => {
  it.each([
    [{}, { restricted: false, ownOnly: false, ownForbidden: false, limitsProviders: false }],
    [{ own_servers_only: true }, { restricted: true, ownOnly: true, ownForbidden: false, limitsProviders: false }],
    [{ in_region_only: true, allowed_regions: ["eu"] }, { restricted: true, ownOnly: false, ownForbidden: false, limitsProviders: true }],
    [{ allow_own_servers: false }, { restricted: false, ownOnly: false, ownForbidden: true, limitsProviders: false }],
    [{ allowed_providers: ["scaleway"] }, { restricted: false, ownOnly: false, ownForbidden: false, limitsProviders: true }],
    [{ locked: true }, { restricted: true, ownOnly: false, ownForbidden: false, limitsProviders: false }],
  ])("%o", (policy, flags) => {
    expect(policyFlags(policy)).toEqual(flags);
  });
});

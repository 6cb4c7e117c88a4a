// @vitest-environment node
import { fileURLToPath } from "node:url";
import { loadEnv } from "vite";

const WEB = fileURLToPath(new URL("../..", import.meta.url));

describe("build settings", () => {
  it("a product build names no preview account; only the test build does", () => {
    expect(loadEnv("production", WEB, "VITE_").VITE_TAVRO_PREVIEW_EMAILS).toBeUndefined();
    expect(loadEnv("e2e", WEB, "VITE_").VITE_TAVRO_PREVIEW_EMAILS).toBe("preview@tavro.test,preview2@tavro.test");
  });
});

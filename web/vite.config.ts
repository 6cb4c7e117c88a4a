/// <reference types="vitest/config" />
import { defineConfig } from "vite";
import react from "@vitejs/plugin-react";
import "./node20";

export default defineConfig({
  plugins: [react()],
  // Served from the program's own scheme, so every asset path stays relative.
  base: "./",
  build: { outDir: "../dist", emptyOutDir: true },
  server: { fs: { allow: [".."] } },
  test: {
    environment: "jsdom",
    globals: true,
    include: ["src/**/*.test.{ts,tsx}"],
  },
});

// The page of the two Spine windows: the rail for the window `spine`, the
// card for `spine-fly`. Loaded on demand by the window router, hence the
// default export.
import { useEffect } from "react";
import { readStored } from "../api/preferences";
import { callBotsRoute } from "../api";
import type { BotsCall } from "../api/commandCall";
import "../bots/bots.css";
import "./spine.css";
import { listenWhileMounted } from "./spineBridge";
import { SpineCard } from "./SpineCard";
import { SpineRail } from "./SpineRail";

export type SpineKind = "rail" | "card";

export function spineTheme(wanted: unknown): "light" | "dark" {
  if (wanted === "light" || wanted === "dark") return wanted;
  const dark = typeof matchMedia === "function" && matchMedia("(prefers-color-scheme: dark)").matches;
  return dark ? "dark" : "light";
}

/** The theme that window `main` keeps, at start, on every theme event and on regaining the focus. */
function useSpineTheme() {
  useEffect(() => {
    const apply = (wanted: unknown) => document.documentElement.setAttribute("data-theme", spineTheme(wanted));
    const fromStore = () => apply(readStored("tavro-theme") ?? "light");
    fromStore();
    window.addEventListener("focus", fromStore);
    const stop = listenWhileMounted<unknown>("spine:theme", apply);
    return () => {
      window.removeEventListener("focus", fromStore);
      stop();
    };
  }, []);
}

export function SpineApp({ kind, call = callBotsRoute }: { kind: SpineKind; call?: BotsCall }) {
  useSpineTheme();
  useEffect(() => {
    document.body.classList.add("sp-body");
    return () => document.body.classList.remove("sp-body");
  }, []);
  return kind === "rail" ? <SpineRail call={call} /> : <SpineCard call={call} />;
}

export default SpineApp;

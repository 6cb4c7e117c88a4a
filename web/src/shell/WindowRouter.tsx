// The page entry: which application this window shows, chosen by its label.
import { StrictMode } from "react";
import { windowLabel } from "../api/bridge";
import { usePreviewMode } from "../api/previewMode";
import { AppRoot } from "./AppRoot";
import { DemoShell } from "./DemoShell";
import { SpineApp } from "./screens";

export function currentLabel(): string {
  try {
    return windowLabel() || "main";
  } catch {
    return "main";
  }
}

function PageRoot() {
  return usePreviewMode() === "demo" ? <DemoShell /> : <AppRoot />;
}

export function WindowRouter({ label = currentLabel() }: { label?: string }) {
  if (label === "spine" || label === "spine-fly") {
    return <SpineApp kind={label === "spine" ? "rail" : "card"} />;
  }
  return (
    <StrictMode>
      <PageRoot />
    </StrictMode>
  );
}

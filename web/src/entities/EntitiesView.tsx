// The "Entities" view of the classic shell.
import type { ViewProps } from "../ui/classicViews";
import { EntityBrowser } from "./EntityBrowser";

export function EntitiesView({ onOpenSrc }: ViewProps & { onOpenSrc?: (path: string) => void }) {
  return <EntityBrowser onOpenSrc={onOpenSrc ?? (() => {})} />;
}

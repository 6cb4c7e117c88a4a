// What the screen hands down to its sections: what they read and what they
// may ask of it.
import type { Artifact, IgnoreLists, Inventory } from "./setupModel";

export type Actions = {
  inventory: Inventory;
  ignore: IgnoreLists;
  now: number;
  busyPath: string | null;
  busyPlugin: string | null;
  openFile: (path: string) => void;
  dismiss: (key: string) => Promise<void>;
  setHidden: (item: Artifact, hide: boolean) => Promise<void>;
  switchPlugins: (keys: string[], on: boolean) => Promise<string[] | null>;
};

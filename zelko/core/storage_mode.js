// The memory's storage mode, which every subsystem that sends the user's
// data away holds to: in "local" mode the memory is not synced, shared,
// published or handed to a cloud model.
import { getSetting } from "./settings.js";

export const STORAGE_MODE_SETTING = "account.cloudMode";

// Without the server's database (a model client used alone) no mode was chosen.
export const storageMode = (db) => (db && getSetting(db, STORAGE_MODE_SETTING) === "local" ? "local" : "cloud");

export const isLocalOnly = (db) => storageMode(db) === "local";

// The refusal of something local mode does not let leave this computer.
export const localOnlyText = (what) => `Local-only mode keeps everything on this computer: switch the storage mode to Cloud to ${what}.`;

// Routes of what runs make and how the user ships it: file edits, code
// copies, e-mails, the ship data, delegations, attachments and a bot's
// files and outputs.
import { bots_content_decide } from "./content_sets.js";
import * as files from "../files/bot_files.js";
import * as code from "./code_copies.js";
import { bots_delegations } from "../engine/delegations.js";
import { bots_email } from "./email.js";
import * as changes from "../files/file_changes.js";
import { bots_ship } from "./ship.js";

export const routes = {
  bots_changes: changes.bots_changes,
  bots_changes_keep: changes.bots_changes_keep,
  bots_changes_undo: changes.bots_changes_undo,
  bots_code_changes: code.bots_code_changes,
  bots_code_commit: code.bots_code_commit,
  bots_code_merge: code.bots_code_merge,
  bots_code_pr: code.bots_code_pr,
  bots_content_decide,
  bots_code_undo: code.bots_code_undo,
  bots_code_pending: code.bots_code_pending,
  bots_email,
  bots_ship,
  bots_delegations,
  bots_attach: files.bots_attach,
  bots_files: files.bots_files,
  bots_outputs: files.bots_outputs,
};

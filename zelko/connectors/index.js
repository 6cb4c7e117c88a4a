// The connectors subsystem: outside sources read into notes and memories.
// Each connector is a small module over one framework (its state and
// settings in connector_state, one read at a time, what it read in
// connector_items, automatic reading on its cadence).
import { routeTable } from "../core/routes.js";
import { startAutoReading } from "./auto_read.js";
import * as dictation from "./dictation.js";
import * as gdrive from "./gdrive.js";
import * as gmailForwarding from "./gmail_forwarding.js";
import * as gmailImap from "./gmail_imap.js";
import * as linkedin from "./linkedin.js";
import * as murmio from "./murmio.js";
import * as notion from "./notion.js";
import * as speechToken from "./speech_token.js";
import * as website from "./website_routes.js";

export { migrations } from "./migrations.js";

const MODULES = { dictation, gdrive, gmailForwarding, gmailImap, linkedin, murmio, notion, speechToken, website };

export const routes = Object.fromEntries(routeTable(MODULES));

export const READERS = Object.values(MODULES).map((module) => module.reader).filter(Boolean);

export function start(context) {
  startAutoReading(context, READERS);
}

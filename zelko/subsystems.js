// Every subsystem of the server, the one list that the route table and the
// migrations are built from. Migrations run in this order, so a subsystem
// comes after those whose tables it uses.
import * as account from "./account/index.js";
import * as agents from "./agents/index.js";
import * as bots from "./bots/index.js";
import * as connectors from "./connectors/index.js";
import * as core from "./core/index.js";
import * as entities from "./entities/index.js";
import * as memories from "./memories/index.js";
import * as models from "./models/index.js";
import * as notes from "./notes/index.js";
import * as packs from "./packs/index.js";
import * as support from "./support/index.js";
import * as teams from "./teams/index.js";

export const SUBSYSTEMS = { core, models, memories, notes, bots, agents, packs, entities, account, teams, connectors, support };

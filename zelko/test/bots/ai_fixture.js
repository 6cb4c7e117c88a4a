// The bots fixture with a keyring in memory, no AI program installed, and
// every provider's base address pointed at a local fake (or at a closed
// port), so no test reaches a real provider.
import { setSetting } from "../../core/settings.js";
import { BASE_URLS_SETTING, PROVIDERS } from "../../bots/models/ai_catalogue.js";
import { LOCAL_SERVERS_SETTING } from "../../bots/models/own_servers.js";
import { memoryKeyring } from "../models/fakes.js";
import { botsFixture } from "./bots_fixture.js";

export const NOWHERE = "http://127.0.0.1:9";

export function aiFixture(t, { baseUrls = {} } = {}) {
  const fixture = botsFixture(t);
  const keyring = memoryKeyring();
  Object.assign(fixture.context, {
    keyring,
    home: fixture.home,
    env: { HOME: fixture.home },
    programs: { find: () => null, running: () => false, start: () => {} },
  });
  const urls = Object.fromEntries(PROVIDERS.map((p) => [p.id, NOWHERE]));
  setSetting(fixture.db, BASE_URLS_SETTING, { ...urls, ...baseUrls });
  setSetting(fixture.db, LOCAL_SERVERS_SETTING, []);
  const logged = [];
  fixture.context.log = (line) => logged.push(line);
  return { ...fixture, keyring, logged };
}

// The bots marketplace through the team server: the catalog and terms for
// anyone, and for the signed-in user their library, ratings and own
// listings. Installing and updating write the bot's files into a bot of
// this computer (market_install.js).
import { NoTeamServer, NotSignedIn, sessionRequest, teamRequest, teamServerUrl } from "../../account/team_client.js";
import { readSession } from "../../account/session.js";
import { installedBots, installMarketBot, updateMarketBot } from "./market_install.js";

function botIdOf(params) {
  const id = typeof params.botId === "string" ? params.botId.trim() : "";
  if (!id) throw new Error("botId is required");
  return id;
}

function listingIdOf(params) {
  const id = typeof params.id === "string" ? params.id.trim() : "";
  if (!id) throw new Error("id is required");
  return id;
}

const path = (id) => encodeURIComponent(id);

// The catalog and terms need no sign-in: the signed-in team server, else the configured one.
async function publicRequest(context, route) {
  const session = await readSession(context);
  return teamRequest(context, session?.baseUrl ?? teamServerUrl(context), "GET", route);
}

function hasTeamServer(context) {
  try {
    teamServerUrl(context);
    return true;
  } catch (error) {
    if (error instanceof NoTeamServer) return false;
    throw error;
  }
}

async function owned(context) {
  let answer;
  try {
    answer = await sessionRequest(context, "GET", "/v1/market/owned");
  } catch (error) {
    if (error instanceof NotSignedIn) return { signedIn: false, purchases: [] };
    throw error;
  }
  const installed = installedBots(context);
  return {
    signedIn: true,
    purchases: answer.purchases.map((entry) => {
      const local = installed[entry.botId];
      return {
        ...entry,
        installedId: local?.id ?? null,
        version: local?.version ?? entry.version,
        updateAvailable: Boolean(local) && local.version !== entry.latestVersion,
        canRate: true,
        useCount: local?.useCount ?? 0,
      };
    }),
  };
}

async function save(params, context) {
  const answer = await sessionRequest(context, "POST", "/v1/market/listings", { body: params });
  return { id: answer.id, status: answer.status };
}

export const routes = {
  bots_market_catalog: async (_params, context) => {
    // Without a team server the marketplace has nowhere to come from: the
    // page asks for an account rather than reporting an outage.
    if (!(await readSession(context)) && !hasTeamServer(context)) return { bots: [], teamServer: false };
    return { bots: (await publicRequest(context, "/v1/market/catalog")).bots };
  },
  bots_market_terms: (_params, context) => publicRequest(context, "/v1/market/terms"),
  bots_market_owned: (_params, context) => owned(context),
  bots_market_install: async (params, context) => {
    const botId = botIdOf(params);
    const pack = await sessionRequest(context, "POST", `/v1/market/bots/${path(botId)}/package`);
    return installMarketBot(context, botId, pack);
  },
  bots_market_update: async (params, context) => {
    const botId = botIdOf(params);
    const pack = await sessionRequest(context, "POST", `/v1/market/bots/${path(botId)}/package`);
    return updateMarketBot(context, botId, pack);
  },
  bots_market_rate: async (params, context) => {
    const body = { stars: params.stars, note: typeof params.note === "string" ? params.note.trim() : "" };
    return sessionRequest(context, "PUT", `/v1/market/bots/${path(botIdOf(params))}/rating`, { body });
  },
  bots_market_listings: async (_params, context) => ({ listings: (await sessionRequest(context, "GET", "/v1/market/listings")).listings }),
  bots_market_listing: async (params, context) =>
    (await sessionRequest(context, "GET", `/v1/market/listings/${path(listingIdOf(params))}`)).listing,
  bots_market_save: save,
  bots_market_publish: (params, context) => save({ id: listingIdOf(params), submit: true }, context),
  bots_market_preview: (params, context) => sessionRequest(context, "GET", `/v1/market/listings/${path(listingIdOf(params))}/preview`),
  bots_market_remove: (params, context) => sessionRequest(context, "DELETE", `/v1/market/listings/${path(listingIdOf(params))}`),
};

// The website connector: the sites the user added with their relation to
// the user, their reads (one site at a time), automatic re-reads every so
// many days while the user keeps them on, and a monthly allowance of full
// re-reads that read unchanged pages again.
import { randomUUID } from "node:crypto";
import { DAY_MS } from "./auto_read.js";
import { forgetItems, itemReader, memoryCount } from "./items.js";
import { runningScan, startScan } from "./scans.js";
import { changeConnector, readConnector, setCadence } from "./state.js";
import { siteAddress } from "./website_fetch.js";
import { scanSite } from "./website_scan.js";

export const NAME = "website";
const FOLDER = "Websites";
const CADENCE_DAYS = 30;
const FORCE_SCANS_ALLOWED = 3;
const FORCE_WINDOW_MS = 30 * DAY_MS;

export const RELATION_OPTIONS = [
  { id: "own", label: "I own it", hint: "My company, product, or service." },
  { id: "employer", label: "I work there", hint: "My employer, but I do not own it." },
  { id: "client", label: "It belongs to a client", hint: "A customer or client I work with." },
  { id: "vendor", label: "It is a vendor or tool I use", hint: "Software or a supplier I buy from or build on." },
  { id: "other", label: "Something else", hint: "I follow it, research it, or track it." },
];

const relationLabel = (kind) => RELATION_OPTIONS.find((option) => option.id === kind)?.label ?? null;
const text = (value) => (typeof value === "string" ? value : null);

function sitesOf(db) {
  return readConnector(db, NAME).settings.sites ?? [];
}

function saveSettings(db, change) {
  const { settings } = readConnector(db, NAME);
  settings.sites ??= [];
  change(settings);
  changeConnector(db, NAME, { settings, connected: settings.sites.some((site) => site.connected) });
}

function changeSite(db, id, change) {
  saveSettings(db, (settings) => {
    const site = settings.sites.find((s) => s.id === id);
    if (site) change(site);
  });
}

function forceScansLeft(site, now) {
  return FORCE_SCANS_ALLOWED - (site.forceScans ?? []).filter((at) => at > now - FORCE_WINDOW_MS).length;
}

function siteRecord(context, site, scan, now) {
  const syncing = scan?.busyWith === site.host;
  const used = (site.forceScans ?? []).filter((at) => at > now - FORCE_WINDOW_MS).sort((a, b) => a - b);
  return {
    id: site.id,
    url: site.url,
    host: site.host,
    brandName: site.brandName ?? null,
    connected: site.connected,
    relationKind: site.relationKind,
    relationLabel: relationLabel(site.relationKind),
    relationDetail: site.relationDetail,
    parentSiteId: site.parentSiteId,
    syncing,
    syncDone: syncing ? scan.done : 0,
    syncTotal: syncing ? scan.total : 0,
    memoryCount: memoryCount(context.db, NAME, `${site.id} `),
    pageCount: site.pageCount ?? 0,
    lastScanAt: site.lastScanAt ?? null,
    singlePage: site.singlePage ?? false,
    skippedCount: site.skippedCount ?? 0,
    pages: site.pages ?? [],
    pending: false,
    lastScanError: site.lastScanError ?? null,
    forceScansAllowed: FORCE_SCANS_ALLOWED,
    forceScansRemaining: Math.max(0, forceScansLeft(site, now)),
    nextForceAllowedAt: used.length >= FORCE_SCANS_ALLOWED ? used[0] + FORCE_WINDOW_MS : now,
  };
}

// Reads the sites one after the other; answers the scan result of the last
// one read, with the counts of all of them.
async function readSites(context, ids, { maxPages = null, force = false, progress = () => {}, now = Date.now } = {}) {
  const reader = await itemReader(context, NAME, FOLDER);
  const total = { pagesCrawled: 0, pagesUnchanged: 0, memoriesCarriedForward: 0, memoriesInserted: 0 };
  let last = null;
  for (const id of ids) {
    const site = sitesOf(context.db).find((s) => s.id === id);
    if (!site || !site.connected) continue;
    progress(0, 0, site.host);
    const result = await scanSite(context, site, reader, { progress, maxPages, force });
    const at = now();
    changeSite(context.db, id, (s) => {
      if (result.error) {
        s.lastScanError = { error: result.error, at };
        return;
      }
      Object.assign(s, {
        lastScanAt: at, lastScanError: null, pages: result.pages, pageCount: result.pagesCrawled,
        skippedCount: result.skippedCount, singlePage: result.singlePage, brandName: result.brandName ?? s.brandName ?? null,
      });
    });
    if (!result.error) for (const key of Object.keys(total)) total[key] += result[key];
    last = result;
  }
  if (last === null) return { ok: false, error: "no_url" };
  if (last.error) return { ok: false, error: last.error };
  return { ok: true, ...total, singlePage: last.singlePage };
}

function startSiteScan(context, ids, options = {}) {
  const first = sitesOf(context.db).find((s) => s.id === ids[0]);
  return startScan(context, NAME, (progress) => readSites(context, ids, { ...options, progress }), {
    busyWith: first?.host ?? null,
  });
}

function busy(context) {
  const scan = runningScan(context, NAME);
  return scan && { ok: false, error: "already_syncing", busyWith: scan.busyWith };
}

function addSite(db, url, { relationKind, relationDetail, parentSiteId }, now = Date.now()) {
  const existing = sitesOf(db).find((site) => site.url === url.href);
  if (existing) {
    changeSite(db, existing.id, (site) => {
      site.connected = true;
    });
    return existing.id;
  }
  const id = randomUUID();
  saveSettings(db, (settings) => {
    settings.sites.push({
      id, url: url.href, host: url.host, connected: true, createdAt: now,
      relationKind: text(relationKind), relationDetail: text(relationDetail), parentSiteId: text(parentSiteId),
    });
  });
  return id;
}

export function readAll(context, progress) {
  return readSites(context, sitesOf(context.db).map((site) => site.id), { progress });
}

export const routes = {
  website_status(_params, context) {
    const { db } = context;
    const state = readConnector(db, NAME);
    const now = Date.now();
    const scan = runningScan(context, NAME);
    const sites = sitesOf(db).map((site) => siteRecord(context, site, scan, now));
    const scanned = sites.map((site) => site.lastScanAt).filter((at) => at !== null);
    return {
      connected: state.connected,
      url: sites[0]?.url ?? null,
      pageCount: sites.reduce((sum, site) => sum + site.pageCount, 0),
      memoryCount: memoryCount(db, NAME),
      lastScanAt: scanned.length ? Math.max(...scanned) : null,
      stats: state.stats,
      sites,
      siteCount: sites.length,
      relationOptions: RELATION_OPTIONS,
      syncing: scan !== null,
      auto: state.auto,
      cadenceDays: state.cadenceDays ?? CADENCE_DAYS,
      lastAutoAt: state.lastAutoAt,
      orphanRelationDetail: state.settings.orphanRelationDetail ?? null,
    };
  },

  website_detect(_params, { db }) {
    const sites = sitesOf(db);
    return { found: sites.length > 0, url: sites[0]?.url ?? null, siteCount: sites.length };
  },

  website_list_sites(_params, context) {
    const now = Date.now();
    return { ok: true, sites: sitesOf(context.db).map((site) => siteRecord(context, site, null, now)) };
  },

  website_connect(params, { db }) {
    if (text(params.url) === null || params.url.trim() === "") return { ok: false, error: "no_url" };
    const url = siteAddress(params.url);
    if (!url) return { ok: false, error: "bad_url" };
    return { ok: true, siteId: addSite(db, url, params) };
  },

  website_update_site(params, { db }) {
    if (!sitesOf(db).some((site) => site.id === params.siteId)) return { ok: false, error: "not_found" };
    changeSite(db, params.siteId, (site) => {
      // A relation edit leaves the parent out, a parent edit the relation.
      if (text(params.relationKind) !== null) site.relationKind = params.relationKind;
      if (text(params.relationDetail) !== null) site.relationDetail = params.relationDetail;
      if (text(params.relationKind) === null && text(params.relationDetail) === null)
        site.parentSiteId = params.parentSiteId === params.siteId ? site.parentSiteId : text(params.parentSiteId);
    });
    return { ok: true };
  },

  website_change_relation(params, context) {
    if (!sitesOf(context.db).some((site) => site.id === params.siteId)) return { ok: false, error: "not_found" };
    const refused = busy(context);
    if (refused) return { ...refused, scanStarted: false };
    changeSite(context.db, params.siteId, (site) => {
      site.relationKind = text(params.relationKind);
    });
    return { ok: true, scanStarted: startSiteScan(context, [params.siteId], { force: true }) !== null };
  },

  website_remove_site(params, context) {
    const site = sitesOf(context.db).find((s) => s.id === params.siteId);
    if (!site) return { ok: false, error: "not_found" };
    const refused = busy(context);
    if (refused) return refused;
    const kept = memoryCount(context.db, NAME, `${site.id} `);
    const deleted = forgetItems(context, NAME, { deleteMemories: params.deleteMemories === true, keyPrefix: `${site.id} ` });
    saveSettings(context.db, (settings) => {
      settings.sites = settings.sites.filter((s) => s.id !== site.id);
    });
    return params.deleteMemories === true ? { ok: true, memoriesDeleted: deleted } : { ok: true, memoriesKept: kept };
  },

  website_disconnect(params, context) {
    const sites = sitesOf(context.db);
    const chosen = text(params.siteId) === null ? sites : sites.filter((site) => site.id === params.siteId);
    if (chosen.length === 0) return { ok: false, error: text(params.siteId) === null ? "no_url" : "not_found" };
    const refused = busy(context);
    if (refused) return refused;
    for (const site of chosen) changeSite(context.db, site.id, (s) => void (s.connected = false));
    return { ok: true };
  },

  async website_scan(params, context) {
    const refused = busy(context);
    if (refused) return refused;
    const sites = sitesOf(context.db).filter((site) => site.connected);
    const chosen = text(params.siteId) === null ? sites : sites.filter((site) => site.id === params.siteId);
    if (chosen.length === 0) return { ok: false, error: "no_url" };
    const now = Date.now();
    const force = params.forceFull === true;
    if (force) {
      const spent = chosen.find((site) => forceScansLeft(site, now) <= 0);
      if (spent) {
        const record = siteRecord(context, spent, null, now);
        return { ok: false, error: "force_limit", nextForceAllowedAt: record.nextForceAllowedAt,
          note: `No full re-read of ${spent.host} is left this month.` };
      }
      for (const site of chosen) changeSite(context.db, site.id, (s) => void (s.forceScans = [...(s.forceScans ?? []), now]));
    }
    const maxPages = Number.isInteger(params.maxPages) ? params.maxPages : null;
    return (await startSiteScan(context, chosen.map((site) => site.id), { maxPages, force })) ?? busy(context);
  },

  website_onboard(params, context) {
    if (text(params.url) === null || params.url.trim() === "") {
      saveSettings(context.db, (settings) => {
        settings.orphanRelationDetail = text(params.relation);
        settings.orphanRelationKind = text(params.relationKind);
      });
      return { ok: true, siteId: null, url: null, relationKind: text(params.relationKind), scanStarted: false };
    }
    const url = siteAddress(params.url);
    if (!url) return { ok: false, error: "bad_url" };
    const siteId = addSite(context.db, url, { relationKind: params.relationKind, relationDetail: params.relation });
    const scanStarted = startSiteScan(context, [siteId]) !== null;
    return { ok: true, siteId, url: url.href, relationKind: text(params.relationKind), scanStarted };
  },

  website_set_auto(params, { db }) {
    return { ok: true, auto: changeConnector(db, NAME, { auto: params.on !== false }).auto };
  },

  website_set_cadence(params, { db }) {
    return setCadence(db, NAME, params.days, CADENCE_DAYS);
  },
};

export const reader = { name: NAME, cadenceDays: CADENCE_DAYS, read: readAll };

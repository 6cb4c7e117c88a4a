// The network disk that holds the own models' files on the user's RunPod
// account, so each model wakes from the disk instead of downloading its
// weights again. A model set up where its GPU is free beside a disk uses it:
// the disk Tavro made before, else one the user already had there (adopted,
// and never deleted by Tavro), else a new one made in a data centre where the
// GPU is free. Where none can be had, the model runs without a disk.
import { getSetting, setSetting } from "../../core/settings.js";
import { runpodQuery } from "./runpod.js";

const VOLUME = "bots.own.volume";
export const DISK_NAME = "tavro-models";
const PRICE_GB = { HIGH_PERFORMANCE: 0.1, STANDARD: 0.07 };
// Room for the files and the engine's own cache beside them.
const DISK_ROOM = 1.15;
const FREE = new Set(["High", "Medium", "Low"]);

const failed = (code, message, hint = null) => ({ ok: false, error: { code, message, hint } });

export function ownDisk(db) {
  return getSetting(db, VOLUME) ?? null;
}

function keepDisk(db, disk) {
  setSetting(db, VOLUME, disk);
}

export function diskSize(filesGb) {
  return Math.max(1, Math.ceil((Number(filesGb) || 1) * DISK_ROOM));
}

export const diskPrice = (type) => PRICE_GB[type] ?? PRICE_GB.STANDARD;

// The data centres where the GPU type is free and network disks are offered.
async function freeCentres(context, key, gpuId) {
  const answer = await runpodQuery(context, key, "query Centres { dataCenters { id name storageSupport gpuAvailability { gpuTypeId stockStatus } } }");
  if (!answer.ok) return answer;
  const centres = (answer.data.dataCenters ?? []).filter((c) =>
    typeof c?.id === "string" && c.storageSupport === true
    && (c.gpuAvailability ?? []).some((g) => g?.gpuTypeId === gpuId && FREE.has(g.stockStatus)));
  return { ok: true, centres: centres.map((c) => c.id) };
}

async function userVolumes(context, key) {
  const answer = await runpodQuery(context, key, "query Volumes { myself { networkVolumes { id name size dataCenterId } } }");
  if (!answer.ok) return answer;
  return { ok: true, volumes: (answer.data.myself?.networkVolumes ?? []).filter((v) => typeof v?.id === "string") };
}

// Where the files of a model on `gpuId` would go: { action: "use" | "adopt"
// | "new" | "none", disk or dc }. A disk without room for these files is not
// used, unless a model of the same repository has them there already.
export async function planDisk(context, key, { gpuId, repo, filesGb, configs }) {
  const need = diskSize(filesGb);
  const disk = ownDisk(context.db);
  const centres = await freeCentres(context, key, gpuId);
  if (!centres.ok) return centres;
  if (disk) {
    const used = usedOf(disk, configs);
    const fits = used.some((u) => u.repo === repo) || disk.size - used.reduce((sum, u) => sum + u.gb, 0) >= (Number(filesGb) || 0);
    return { ok: true, plan: fits && centres.centres.includes(disk.dc) ? { action: "use", disk } : { action: "none" } };
  }
  const volumes = await userVolumes(context, key);
  if (!volumes.ok) return volumes;
  const own = volumes.volumes.find((v) => centres.centres.includes(v.dataCenterId) && Number(v.size) >= need);
  if (own) return { ok: true, plan: { action: "adopt", volume: own } };
  return { ok: true, plan: centres.centres.length > 0 ? { action: "new", dc: centres.centres[0], size: need } : { action: "none" } };
}

// The line the setup shows about the disk before the model is made.
export function planNote(plan) {
  if (plan.action === "use") return `Its files go on your network disk in ${plan.disk.dc}, so it wakes from disk.`;
  if (plan.action === "adopt") return `Its files go on your existing network disk ${plan.volume.name || plan.volume.id} in ${plan.volume.dataCenterId}. Tavro never deletes that disk.`;
  if (plan.action === "new") return `Tavro makes a ${plan.size} GB network disk in ${plan.dc} for its files, about $${(plan.size * diskPrice("STANDARD")).toFixed(2)} a month, so each wake loads from disk instead of downloading again.`;
  return "No network disk can be had where this GPU is free, so each wake downloads the model again.";
}

// Carries out the plan: { ok, disk } (null for none) or RunPod's failure.
export async function diskForPlan(context, key, plan) {
  if (plan.action === "use") return { ok: true, disk: plan.disk };
  if (plan.action === "adopt") {
    const { id, name, size, dataCenterId } = plan.volume;
    const disk = { id, name: name ?? "", size: Number(size), dc: dataCenterId, type: "STANDARD", adopted: true };
    keepDisk(context.db, disk);
    return { ok: true, disk };
  }
  if (plan.action !== "new") return { ok: true, disk: null };
  const made = await runpodQuery(
    context,
    key,
    "mutation Volume($input: CreateNetworkVolumeInput!) { createNetworkVolume(input: $input) { id name size dataCenterId } }",
    { input: { name: DISK_NAME, size: plan.size, dataCenterId: plan.dc } },
  );
  if (!made.ok) return made;
  const volume = made.data.createNetworkVolume;
  const disk = { id: volume.id, name: volume.name ?? DISK_NAME, size: Number(volume.size ?? plan.size), dc: volume.dataCenterId ?? plan.dc, type: "STANDARD", adopted: false };
  keepDisk(context.db, disk);
  return { ok: true, disk };
}

// What uses the disk: one entry per model repository, with the names of its
// models and the GB of its files (models of one repository share them).
function usedOf(disk, configs) {
  const byRepo = new Map();
  for (const config of configs.filter((c) => c.on_disk && c.disk_id === disk.id)) {
    const entry = byRepo.get(config.repo) ?? { repo: config.repo, names: [], gb: 0 };
    entry.names.push(config.name);
    entry.gb = Math.max(entry.gb, Number(config.files_gb) || 0);
    byRepo.set(config.repo, entry);
  }
  return [...byRepo.values()];
}

// The disk card's record, or null without a disk.
export function diskView(db, configs) {
  const disk = ownDisk(db);
  if (!disk) return null;
  return { name: disk.name, adopted: disk.adopted === true, size: disk.size, used: usedOf(disk, configs), price_gb: diskPrice(disk.type), dc: disk.dc, type: disk.type };
}

// Deletes the disk Tavro made, or stops using an adopted one; never while a
// model is on it.
export async function dropDisk(context, key, configs) {
  const disk = ownDisk(context.db);
  if (!disk) return failed("no_disk", "There is no network disk to delete.");
  if (usedOf(disk, configs).length > 0) return failed("in_use", "Your models still use this disk.", "Remove them first, or keep the disk.");
  if (!disk.adopted) {
    const gone = await runpodQuery(context, key, "mutation DropVolume($input: DeleteNetworkVolumeInput!) { deleteNetworkVolume(input: $input) }", { input: { id: disk.id } });
    if (!gone.ok) return gone;
  }
  setSetting(context.db, VOLUME, null);
  return { ok: true };
}

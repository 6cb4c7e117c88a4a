// A stand-in for RunPod's GraphQL API on 127.0.0.1: it takes one key (sent
// as a bearer token) and answers the account's credit and the GPU types
// (`gpus`, in RunPod's members); any other key is
// refused with 401. `refuseAll()` turns it against every key, as when the
// user deletes the key on RunPod's side; with `failWith` set it answers a
// GraphQL error of that message, in which TOKEN stands for the token it was
// given. Mutations that make, change and drop serverless endpoints, their
// templates and network volumes are kept in `mutations` and answered as
// RunPod does; `centres` are its data centres and `volumes` the account's
// network volumes. Its REST side answers the serverless billing from
// `billing` (rows in RunPod's members: endpointId, amount, time,
// timeBilledMs), or a status of `billingStatus` when that is set. With
// `hold` set, each mutation waits for what it answers before it is done.
import { startFakeServer } from "../models/fakes.js";

export const GPUS = [
  { id: "NVIDIA RTX A4000", displayName: "RTX A4000", memoryInGb: 16, securePrice: 0.17, lowestPrice: { stockStatus: "High" } },
  { id: "NVIDIA L4", displayName: "L4", memoryInGb: 24, securePrice: 0.43, lowestPrice: { stockStatus: "Low" } },
  { id: "NVIDIA RTX A6000", displayName: "RTX A6000", memoryInGb: 48, securePrice: 0.49, lowestPrice: { stockStatus: "Medium" } },
  { id: "NVIDIA L40S", displayName: "L40S", memoryInGb: 48, securePrice: 0.86, lowestPrice: { stockStatus: null } },
  { id: "NVIDIA H100 80GB HBM3", displayName: "H100 SXM", memoryInGb: 80, securePrice: 2.69, lowestPrice: { stockStatus: "High" } },
];

// Two data centres with network storage, one with the L4 free, and one
// without storage.
export const CENTRES = [
  { id: "EU-RO-1", name: "Romania", storageSupport: true, gpuAvailability: [{ gpuTypeId: "NVIDIA L4", stockStatus: "Medium" }, { gpuTypeId: "NVIDIA RTX A4000", stockStatus: "High" }] },
  { id: "US-KS-2", name: "Kansas", storageSupport: true, gpuAvailability: [{ gpuTypeId: "NVIDIA L4", stockStatus: null }, { gpuTypeId: "NVIDIA RTX A6000", stockStatus: "Low" }] },
  { id: "CA-MTL-1", name: "Montreal", storageSupport: false, gpuAvailability: [{ gpuTypeId: "NVIDIA H100 80GB HBM3", stockStatus: "High" }] },
];

export async function fakeRunpod(t, { key, balance = 12.5, gpus = GPUS, centres = CENTRES } = {}) {
  let accepted = key;
  const graphql = async (request) => {
    if (fake.failWith) return { errors: [{ message: fake.failWith.replace("TOKEN", request.headers.authorization) }] };
    if (request.headers.authorization !== `Bearer ${accepted}`) return { status: 401, body: { error: "Unauthorized" } };
    if (/myself\s*{\s*clientBalance/.test(request.body?.query ?? "")) return { data: { myself: { clientBalance: fake.balance } } };
    if (/gpuTypes\s*{/.test(request.body?.query ?? "")) return { data: { gpuTypes: gpus } };
    if (/dataCenters\s*{/.test(request.body?.query ?? "")) return { data: { dataCenters: centres } };
    if (/myself\s*{\s*networkVolumes/.test(request.body?.query ?? "")) return { data: { myself: { networkVolumes: fake.volumes } } };
    const mutation = /^mutation \w+\(.*?\) \{ (\w+)/.exec(request.body?.query ?? "")?.[1];
    if (mutation) {
      if (fake.hold) await fake.hold(mutation);
      fake.mutations.push({ name: mutation, variables: request.body.variables });
      if (mutation === "saveTemplate") return { data: { saveTemplate: { id: `tpl_${fake.mutations.length}` } } };
      if (mutation === "saveEndpoint") {
        const input = request.body.variables.input;
        return { data: { saveEndpoint: { id: input.id ?? `ep_${fake.mutations.length}`, workersMin: input.workersMin } } };
      }
      if (mutation === "deleteEndpoint" || mutation === "deleteTemplate") return { data: { [mutation]: null } };
      if (mutation === "createNetworkVolume") {
        const volume = { id: `vol_${fake.mutations.length}`, ...request.body.variables.input };
        fake.volumes.push(volume);
        return { data: { createNetworkVolume: volume } };
      }
      if (mutation === "deleteNetworkVolume") {
        const { id } = request.body.variables.input;
        if (!fake.volumes.some((v) => v.id === id)) return { errors: [{ message: "network volume not found" }] };
        fake.volumes = fake.volumes.filter((v) => v.id !== id);
        return { data: { deleteNetworkVolume: null } };
      }
    }
    return { errors: [{ message: "unknown query" }] };
  };
  const rest = (request) => {
    const url = new URL(request.url, "http://runpod");
    if (request.method !== "GET" || url.pathname !== "/billing/endpoints") return { status: 404, body: { error: "not found" } };
    if (request.headers.authorization !== `Bearer ${accepted}`) return { status: 401, body: { error: "Unauthorized" } };
    if (fake.billingStatus) return { status: fake.billingStatus, body: { error: "billing is down" } };
    fake.billingAsked.push(Object.fromEntries(url.searchParams));
    return { body: fake.billing };
  };
  const fake = await startFakeServer(t, { "POST /graphql": graphql, "*": rest });
  fake.balance = balance;
  fake.failWith = null;
  fake.hold = null;
  fake.mutations = [];
  fake.volumes = [];
  fake.api = `${fake.url}/graphql`;
  fake.rest = fake.url;
  fake.billing = [];
  fake.billingStatus = null;
  fake.billingAsked = [];
  fake.refuseAll = () => {
    accepted = null;
  };
  return fake;
}

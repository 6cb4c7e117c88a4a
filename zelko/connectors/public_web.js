// Which addresses a fetch of a user-given site may reach: the public web
// only, unless the user typed a loopback or private address themselves. A
// name is judged by every address it resolves to, and the connection is
// made to the address that was judged, so a second answer of the name
// server cannot swap it for another.
import dns from "node:dns";
import net from "node:net";

const NOT_PUBLIC = new net.BlockList();
for (const [address, prefix] of [
  ["0.0.0.0", 8], ["10.0.0.0", 8], ["100.64.0.0", 10], ["127.0.0.0", 8], ["169.254.0.0", 16], ["172.16.0.0", 12],
  ["192.0.0.0", 24], ["192.0.2.0", 24], ["192.168.0.0", 16], ["198.18.0.0", 15], ["198.51.100.0", 24],
  ["203.0.113.0", 24], ["224.0.0.0", 4], ["240.0.0.0", 4],
]) NOT_PUBLIC.addSubnet(address, prefix, "ipv4");
for (const [address, prefix] of [
  ["::", 127], ["100::", 64], ["2001:db8::", 32], ["fc00::", 7], ["fe80::", 10], ["fec0::", 10], ["ff00::", 8],
]) NOT_PUBLIC.addSubnet(address, prefix, "ipv6");

// The eight 16-bit groups of an IPv6 address (a trailing dotted IPv4 part
// counts as the last two).
function ipv6Groups(address) {
  let text = address;
  const dotted = text.match(/(\d+\.\d+\.\d+\.\d+)$/);
  if (dotted) {
    const [a, b, c, d] = dotted[1].split(".").map(Number);
    text = text.slice(0, -dotted[1].length) + `${((a << 8) | b).toString(16)}:${((c << 8) | d).toString(16)}`;
  }
  const [head, tail] = text.split("::");
  const part = (s) => (s ? s.split(":").map((g) => parseInt(g, 16)) : []);
  const front = part(head);
  const back = tail === undefined ? [] : part(tail);
  return [...front, ...new Array(8 - front.length - back.length).fill(0), ...back];
}

// The IPv4 address carried inside an IPv4-mapped, IPv4-compatible or NAT64
// IPv6 address; null for any other.
function embeddedIpv4(address) {
  const g = ipv6Groups(address);
  const zeros = (from, to) => g.slice(from, to).every((x) => x === 0);
  const mapped = zeros(0, 5) && g[5] === 0xffff;
  const compatible = zeros(0, 6) && (g[6] !== 0 || g[7] > 1);
  const nat64 = g[0] === 0x64 && g[1] === 0xff9b && zeros(2, 6);
  if (!mapped && !compatible && !nat64) return null;
  return [g[6] >> 8, g[6] & 0xff, g[7] >> 8, g[7] & 0xff].join(".");
}

export function isPublicAddress(address) {
  if (typeof address !== "string" || address.includes("%")) return false;
  const family = net.isIP(address);
  if (family === 4) return !NOT_PUBLIC.check(address, "ipv4");
  if (family !== 6) return false;
  const inner = embeddedIpv4(address);
  if (inner !== null) return isPublicAddress(inner);
  return !NOT_PUBLIC.check(address, "ipv6");
}

function bareHost(hostname) {
  return hostname.replace(/^\[|\]$/g, "").toLowerCase();
}

// True when the user's own address names a loopback or private host: then
// that host, and only it, may be reached although it is not public.
export function typedPrivateHost(url) {
  const host = bareHost(url.hostname);
  if (host === "localhost" || host.endsWith(".localhost")) return true;
  return net.isIP(host) !== 0 && !isPublicAddress(host);
}

function systemLookup(hostname) {
  return dns.promises.lookup(hostname, { all: true, verbatim: true });
}

// The address to connect to for `url`, or { refused } when it may not be
// reached. `start` is the address the user gave; `lookup(hostname)` answers
// [{ address, family }] like dns.lookup with all addresses.
export async function checkedAddress(url, start, lookup = systemLookup) {
  const host = bareHost(url.hostname);
  const exempt = typedPrivateHost(start) && host === bareHost(start.hostname);
  if (net.isIP(host) !== 0) {
    if (!exempt && !isPublicAddress(host)) return { refused: "not_public" };
    return { address: host, family: net.isIP(host) };
  }
  let answers;
  try {
    answers = await lookup(host);
  } catch {
    return { refused: "not_found" };
  }
  const usable = (answers ?? []).filter((a) => net.isIP(a.address) !== 0 && (exempt || isPublicAddress(a.address)));
  if (usable.length === 0) return { refused: answers?.length ? "not_public" : "not_found" };
  return { address: usable[0].address, family: net.isIP(usable[0].address) };
}

// A lookup function for an http agent that answers only the checked address.
export function pinnedLookup({ address, family }) {
  return (_hostname, options, callback) => {
    if (options?.all) callback(null, [{ address, family }]);
    else callback(null, address, family);
  };
}

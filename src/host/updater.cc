/*
 * Decides from a server's manifest whether a newer build exists for this machine, and checks
 * downloaded bytes against the signature named there. The endpoint is filled in first, the fetched
 * manifest is then read and its version compared, and the resulting `UpdateInfo` serves both the
 * page's answer and the later signature check. The functions keep no state, and problems with a
 * manifest or signature come back as text.
 */
#include "host/updater.h"

#include <sys/utsname.h>

#include <sstream>
#include <vector>

#include "host/minisign.h"

namespace tavro::host {

namespace {

// The result goes into both the endpoint and the manifest's platform key, so the server must use
// the same names. "arm64" is mapped to "aarch64", and a failed `uname` counts as "x86_64".
std::string arch() {
  struct utsname u;
  if (uname(&u) != 0) return "x86_64";
  std::string m = u.machine;
  return m == "arm64" ? "aarch64" : m;
}

void replace_all(std::string& text, const std::string& from, const std::string& to) {
  // The search resumes behind the inserted text, so a replacement that contains `from` is not
  // replaced again. `from` must not be empty.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

struct Version {
  std::vector<long> numbers;
  std::string pre;  // empty for a release
};

// Build metadata after "+" is dropped and short versions are filled up to three numbers.
// "v1.4-beta.1+7" gives 1, 4, 0 with `pre` "beta.1".
Version parse_version(std::string text) {
  if (!text.empty() && (text[0] == 'v' || text[0] == 'V')) text.erase(0, 1);
  Version v;
  size_t cut = text.find_first_of("-+");
  std::string core = text.substr(0, cut);
  if (cut != std::string::npos && text[cut] == '-') {
    v.pre = text.substr(cut + 1);
    v.pre = v.pre.substr(0, v.pre.find('+'));
  }
  std::stringstream s(core);
  std::string part;
  while (std::getline(s, part, '.')) {
    try {
      v.numbers.push_back(std::stol(part));
    } catch (const std::exception&) {
      // A part that does not start with a number, or that overflows, counts as 0, so odd version
      // text never throws.
      v.numbers.push_back(0);
    }
  }
  while (v.numbers.size() < 3) v.numbers.push_back(0);
  return v;
}

// A value of another type reads as empty, so callers treat it like a missing one.
std::string text_or_empty(const json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : "";
}

}  // namespace

std::string update_manifest_url(const std::string& endpoint) {
  std::string url = endpoint;
  replace_all(url, "{{target}}", "linux");
  replace_all(url, "{{arch}}", arch());
  return url;
}

int compare_versions(const std::string& a, const std::string& b) {
  Version x = parse_version(a), y = parse_version(b);
  size_t n = std::max(x.numbers.size(), y.numbers.size());
  x.numbers.resize(n, 0);
  y.numbers.resize(n, 0);
  for (size_t i = 0; i < n; ++i) {
    if (x.numbers[i] != y.numbers[i]) return x.numbers[i] < y.numbers[i] ? -1 : 1;
  }
  if (x.pre == y.pre) return 0;
  if (x.pre.empty()) return 1;  // a release is newer than its pre-releases
  if (y.pre.empty()) return -1;
  return x.pre < y.pre ? -1 : 1;
}

std::variant<std::optional<UpdateInfo>, std::string> read_update_manifest(
    const json& manifest, const std::string& current) {
  if (!manifest.is_object()) return std::string("the update manifest is not a JSON object");
  UpdateInfo u;
  u.version = text_or_empty(manifest, "version");
  if (u.version.empty()) return std::string("the update manifest names no version");
  u.current_version = current;
  u.notes = text_or_empty(manifest, "notes");
  u.date = text_or_empty(manifest, "pub_date");
  // This comes before the download fields are read, so a manifest that is not newer gives "no
  // update" even when it lacks a build for this machine.
  if (compare_versions(u.version, current) <= 0) return std::optional<UpdateInfo>{};

  // A manifest may carry `url` and `signature` at its top level or per platform. Once it has a
  // `platforms` object, a missing entry is an error and the top level is not used instead.
  const json* target = &manifest;
  auto platforms = manifest.find("platforms");
  if (platforms != manifest.end() && platforms->is_object()) {
    auto it = platforms->find("linux-" + arch());
    if (it == platforms->end() || !it->is_object())
      return std::string("the update manifest has no build for linux-" + arch());
    target = &*it;
  }
  u.url = text_or_empty(*target, "url");
  u.signature = text_or_empty(*target, "signature");
  if (u.url.empty() || u.signature.empty())
    return std::string("the update manifest gives no download address and signature");
  return std::optional<UpdateInfo>{u};
}

std::optional<std::string> verify_update(const std::string& bytes, const UpdateInfo& update,
                                         const UpdaterConfig& config) {
  // The key and signature are whole minisign text files wrapped in base64. This removes the outer
  // layer; `minisign_verify` decodes the base64 lines inside.
  auto key = base64_decode(config.public_key);
  if (!key) return "the update public key is not base64 text";
  auto signature = base64_decode(update.signature);
  if (!signature) return "the update signature is not base64 text";
  return minisign_verify(bytes, *signature, *key);
}

json update_answer(const std::optional<UpdateInfo>& update) {
  // The null pointer becomes JSON null. The download address and signature are left out of the
  // other answer.
  if (!update) return nullptr;
  return json{{"available", true},
              {"currentVersion", update->current_version},
              {"date", update->date},
              {"notes", update->notes},
              {"version", update->version}};
}

}  // namespace tavro::host

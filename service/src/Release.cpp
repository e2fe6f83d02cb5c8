/*
 * Turns a build folder into a published version that clients can download. PublishRelease first
 * checks the version, the file list and the address lengths while composing the manifest in
 * memory, and only then writes. The files go in before the manifest that names them, each through
 * an ".incoming" name and a rename, so the order of these steps matters.
 */
#include "Release.h"

#include <sodium.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <vector>

namespace motavo {
namespace {
namespace fs = std::filesystem;

// The user's own data and settings live beside the programs; an update must never replace them.
const std::set<std::string> kUserFiles = {"database.db", "config.ini"};
// The 260th byte is for the terminating zero.
constexpr std::size_t kFileAddressBytes = 259;  // Novaleap reads FILE%d into 260 bytes

std::string FileSha256(const fs::path& file) {
  crypto_hash_sha256_state state;
  crypto_hash_sha256_init(&state);
  std::ifstream in(file, std::ios::binary);
  char piece[65536];
  // The last read usually comes up short and fails, yet gcount still holds its bytes. A file of
  // 150000 bytes is hashed as 65536, 65536 and 18928; the next read gets 0 and ends the loop.
  while (in.read(piece, sizeof(piece)) || in.gcount() > 0)
    crypto_hash_sha256_update(&state, reinterpret_cast<unsigned char*>(piece),
                              static_cast<unsigned long long>(in.gcount()));
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256_final(&state, digest);
  char hex[sizeof(digest) * 2 + 1];
  sodium_bin2hex(hex, sizeof(hex), digest, sizeof(digest));
  return hex;
}

// Percent-encodes byte by byte, so "my file.dll" becomes "my%20file.dll". The loop variable is
// unsigned because bytes of 0x80 and up would otherwise give negative indexes into digits.
std::string UrlPiece(const std::string& name) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : name) {
    if (std::isalnum(c) || c == '.' || c == '-' || c == '_')
      out += static_cast<char>(c);
    else
      out += std::string("%") + digits[c >> 4] + digits[c & 15];
  }
  return out;
}

}  // namespace

bool PublishRelease(const SiteConfig& config, const std::string& folder, const std::string& version,
                    std::string& report) {
  // The version becomes a folder name and part of an address, so the whole text must match; this
  // also keeps slashes and ".." out of the path.
  if (!std::regex_match(version, std::regex("[0-9]{1,9}(\\.[0-9]{1,9}){0,3}"))) {
    report = "a version is up to four dotted numbers, e.g. 1.0.0.1: " + version;
    return false;
  }
  std::vector<fs::path> files;
  std::error_code error;
  // Only the top level is read: subfolders are not regular files and are left out. A missing
  // folder sets error and skips the loop.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && !kUserFiles.count(name)) files.push_back(entry.path());
  }
  if (error || files.empty()) {
    report = "no program files in " + folder;
    return false;
  }
  // Directory order is unspecified; sorting gives the same FILE numbers for the same set of files.
  std::sort(files.begin(), files.end());

  fs::path update = fs::path(config.data) / "update";
  fs::path target = update / "releases" / version;
  if (fs::exists(target)) {
    report = "version " + version + " is already published in " + target.string();
    return false;
  }
  std::string manifest = "[" + config.product + "]\r\nVERSION=" + version + "\r\n";
  for (std::size_t i = 0; i < files.size(); ++i) {
    // publicUrl is joined without a separator, so it must end in a slash.
    std::string address = config.publicUrl + "update/releases/" + version + "/" +
                          UrlPiece(files[i].filename().string());
    if (address.size() > kFileAddressBytes) {
      report = "address longer than Novaleap reads (259 bytes): " + address;
      return false;
    }
    manifest += "FILE" + std::to_string(i) + "=" + address + "\r\nSHA256_" + std::to_string(i) +
                "=" + FileSha256(files[i]) + "\r\n";
  }
  // Left over if an earlier run stopped halfway; its files must not mix with the new ones.
  fs::path staging = update / "releases" / (version + ".incoming");
  fs::remove_all(staging, error);
  fs::create_directories(staging);
  for (const fs::path& file : files) fs::copy_file(file, staging / file.filename());
  fs::rename(staging, target);
  // Clients see the old manifest or the new one, never half of one.
  fs::path written = update / "update.ini.incoming";
  {
    std::ofstream out(written, std::ios::binary | std::ios::trunc);
    out << manifest;
    if (!out.flush()) {
      report = "cannot write " + written.string();
      return false;
    }
  }
  fs::rename(written, update / "update.ini");
  report = "published " + config.product + " " + version + " (" + std::to_string(files.size()) +
           " files) in " + target.string();
  return true;
}

}  // namespace motavo

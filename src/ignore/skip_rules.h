// The fixed decisions every walker of note folders shares: which files are
// notes and which folders are never entered.
#pragma once

#include <array>
#include <filesystem>
#include <string_view>

namespace tavro {

// Compared with a folder's name byte for byte.
inline constexpr std::array<std::string_view, 40> SKIPPED_FOLDER_NAMES = {
    "node_modules", ".git", ".next", ".cache", ".npm", ".yarn", ".pnpm-store", "Library",
    ".Trash", "Pods", "vendor", "dist", "build", "out", ".venv", "venv", "env", "__pycache__",
    ".gradle", ".idea", ".vscode", "DerivedData", ".cocoapods", ".bundle", ".terraform",
    "coverage", ".svn", ".hg", ".mypy_cache", ".pytest_cache", ".expo", ".turbo",
    "Applications", "Movies", "Music", "Pictures", "AppData", "Application Data",
    "Local Settings", "$Recycle.Bin"};

// The AI coding tools' folders directly in the home folder: walked although
// hidden, except for their working folders below.
inline constexpr std::array<std::string_view, 2> AGENT_HOME_FOLDERS = {".claude", ".codex"};

// Compared with the lower-cased name of a folder anywhere below an agent
// home folder.
inline constexpr std::array<std::string_view, 25> AGENT_SKIPPED_SUBFOLDERS = {
    "cache", "image-cache", "paste-cache", "shell-snapshots", "shell_snapshots", "sessions",
    "session-env", "projects", "backups", "file-history", "debug", "ide", "telemetry",
    "vendor_imports", "tmp", "node_repl", "log", "logs", "process_manager", "computer-use",
    "ambient-suggestions", "browser-logs", "ai-tracking", "extensions", "history"};

// How walkers see a folder entry: links are passed over whatever they point
// to. Uses the type the listing gave, without asking the disk again.
enum class EntryKind { folder, file, link, unreadable };
EntryKind entry_kind(const std::filesystem::directory_entry& entry);

// Is `name` a Markdown note: its lower-cased form ends with ".md",
// ".markdown" or ".mdx".
bool is_markdown_name(std::string_view name);

// True when the folder is one of the fixed kinds that are never walked: a
// named tool or system folder, a hidden folder, or an agent's working folder.
bool is_skipped_folder(const std::filesystem::path& path, std::string_view name);

// "*" any run of bytes, "?" one byte, everything else itself with ASCII
// letters in either case. No classes, no escapes.
bool glob_match(std::string_view pattern, std::string_view name);

}  // namespace tavro

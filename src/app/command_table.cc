// The command table: every command the page can call, with its arm. This is
// the only place that lists them; data/commands.json names all of them with
// their kind and failure class, and a test holds the two together.
#include "agents/agent_commands.h"
#include "agents/agent_relays.h"
#include "agents/mcp_policy.h"
#include "agents/mcp_server_setup.h"
#include "account/account_commands.h"
#include "account/audit_commands.h"
#include "account/company_brain_commands.h"
#include "account/sync_commands.h"
#include "app/deep_links.h"
#include "brain/bookmarks.h"
#include "brain/folder_scan.h"
#include "brain/folder_scan_bridges.h"
#include "brain/home_index.h"
#include "brain/ignore_bridges.h"
#include "brain/note_enhance.h"
#include "brain/pdf_convert.h"
#include "brain/semantic_search.h"
#include "brain/site_export.h"
#include "connectors/connector_commands.h"
#include "models/engine_status.h"
#include "models/model_relays.h"
#include "entities/about_me_facts.h"
#include "entities/about_me_store.h"
#include "entities/entity_edits.h"
#include "entities/entity_relays.h"
#include "entities/inbox.h"
#include "entities/profile_relays.h"
#include "fsx/create_entry.h"
#include "fsx/file_content.h"
#include "fsx/file_op.h"
#include "fsx/list_dir.h"
#include "fsx/roots.h"
#include "ignore/ignore_edits.h"
#include "index/build_index_command.h"
#include "index/related_notes.h"
#include "index/search_notes.h"
#include "lib/command_bind.h"
#include "memories/memory_build.h"
#include "memories/memory_forget.h"
#include "memories/memory_library.h"
#include "memories/memory_list.h"
#include "memories/memory_reports.h"
#include "memories/memory_scope.h"
#include "packs/discovery.h"
#include "packs/pack_changes.h"
#include "packs/pack_library.h"
#include "packs/share_commands.h"
#include "lib/dispatch.h"
#include "lib/file_lane.h"
#include "permissions/permission_commands.h"
#include "preview/preview_commands.h"
#include "spine/spine_commands.h"
#include "support/support_commands.h"
#include "teams/team_commands.h"
#include "zelko/bots_call.h"
#include "zelko/status_commands.h"

namespace tavro {

namespace {

using K = CommandKind;
using F = FailureClass;

constexpr CommandEntry kCommands[] = {
    // Deep links
    {"take_auth_callback_url", K::immediate, F::immediate, &run_command<&take_auth_callback_url>},
    {"take_import_code", K::immediate, F::immediate, &run_command<&take_import_code>},
    {"take_invite_code", K::immediate, F::immediate, &run_command<&take_invite_code>},
    {"take_openclaw_callback", K::immediate, F::immediate, &run_command<&take_openclaw_callback>},
    // Zelko bridge
    {"zelko_up", K::immediate, F::immediate, &run_command<&zelko_up>},
    {"zelko_progress", K::async, F::ordinary, &run_command<&zelko_progress>},
    // Notes library
    {"build_index", K::immediate, F::immediate, &run_command<&build_index, "root", "force">},
    // Folder scans, PDF conversion, site export, note enhancement and questions
    {"count_markdown", K::async, F::path_checked, &run_command<&count_markdown, "path">},
    {"data_sources_scan", K::async, F::path_checked, &run_command<&data_sources_scan, "path">},
    {"notes_scan_folders", K::async, F::ordinary, &run_command<&notes_scan_folders, "force">},
    {"notes_scan_dismiss", K::async, F::ordinary, &run_command<&notes_scan_dismiss, "path">},
    {"convert_pdf", K::async, F::ordinary, &run_command<&convert_pdf, "path">},
    {"convert_list", K::async, F::ordinary, &run_command<&convert_list, "dir">},
    {"convert_status", K::async, F::ordinary, &run_command<&convert_status>},
    {"export_site", K::async, F::ordinary, &run_command<&export_site, "root", "out">},
    {"note_enhance", K::async, F::ordinary, &run_command<&note_enhance, "text", "kind">},
    {"ask_notes", K::async, F::ordinary, &run_command<&ask_notes, "question", "root">},
    // Previews and desktop integration
    {"preview_stat", K::immediate, F::immediate, &run_command<&preview_stat, "paths", "bases">},
    {"preview_open", K::immediate, F::immediate, &run_command<&preview_open, "path">},
    {"preview_save_as", K::immediate, F::immediate,
     &run_in_file_order<&preview_save_as, "from", "to">},
    {"preview_thumb", K::async, F::preview, &run_command<&preview_thumb, "path", "size">},
    {"permissions_status", K::immediate, F::immediate, &run_command<&permissions_status>},
    {"fda_status", K::immediate, F::immediate, &run_command<&fda_status>},
    {"open_settings_pane", K::immediate, F::immediate, &run_command<&open_settings_pane, "url">},
    {"reveal_path", K::immediate, F::immediate, &run_in_file_order<&reveal_path, "path">},
    // Search, related notes, ignore rules and bookmarks
    {"search_notes", K::async, F::ordinary, &run_command<&search_notes, "root", "q", "limit">},
    {"related_notes", K::immediate, F::immediate, &run_command<&related_notes, "root", "path">},
    {"start_home_index", K::immediate, F::immediate, &run_command<&start_home_index>},
    {"search_semantic", K::async, F::ordinary, &run_command<&search_semantic, "root", "q", "limit">},
    {"find_duplicates", K::async, F::rejecting, &run_command<&find_duplicates, "root">},
    {"get_ignore", K::immediate, F::immediate, &run_command<&get_ignore>},
    {"add_ignore", K::immediate, F::immediate, &run_command<&add_ignore, "path", "kind", "ai">},
    {"remove_ignore", K::immediate, F::immediate, &run_command<&remove_ignore, "path">},
    {"ignore_cascade", K::async, F::ordinary,
     &run_command<&ignore_cascade, "path", "kind", "removeMemories">},
    {"unignore_reprocess", K::async, F::ordinary,
     &run_command<&unignore_reprocess, "path", "kind", "root">},
    {"ignore_suggest", K::async, F::ordinary, &run_command<&ignore_suggest, "root">},
    {"source_states", K::async, F::ordinary, &run_command<&source_states, "folder">},
    {"ignore_memory_count", K::async, F::ordinary,
     &run_command<&ignore_memory_count, "path", "kind">},
    {"get_bookmarks", K::async, F::ordinary, &run_command<&get_bookmarks>},
    {"add_bookmark", K::async, F::rejecting, &run_command<&add_bookmark, "path">},
    {"remove_bookmark", K::async, F::rejecting, &run_command<&remove_bookmark, "path">},
    // Memories
    {"list_memories", K::async, F::ordinary,
     &run_command<&list_memories, "q", "status", "limit", "sourcePath">},
    {"memory_stats", K::async, F::ordinary, &run_command<&memory_stats>},
    {"memory_graph", K::async, F::ordinary, &run_command<&memory_graph>},
    {"files_status", K::async, F::ordinary, &run_command<&files_status, "root">},
    {"memory_aid_stats", K::async, F::ordinary, &run_command<&memory_aid_stats, "since">},
    {"reextract_status", K::async, F::ordinary, &run_command<&reextract_status>},
    {"memory_scope", K::async, F::ordinary, &run_command<&memory_scope, "op", "folders">},
    {"build_memories", K::async, F::ordinary, &run_command<&build_memories, "root">},
    {"build_coverage", K::async, F::ordinary, &run_command<&build_coverage, "root">},
    {"build_scan_new", K::async, F::ordinary, &run_command<&build_scan_new, "root">},
    {"build_rebuild_all", K::async, F::ordinary, &run_command<&build_rebuild_all, "root">},
    {"build_retry_failed", K::async, F::ordinary, &run_command<&build_retry_failed, "root">},
    {"memories_build_control", K::async, F::ordinary, &run_command<&memories_build_control, "op">},
    {"forget_plan", K::async, F::ordinary,
     &run_command<&forget_plan, "topic", "mode", "replacement", "root">},
    {"forget_apply", K::async, F::ordinary,
     &run_command<&forget_apply, "topic", "mode", "memories", "files">},
    {"remember", K::async, F::ordinary, &run_command<&remember, "items">},
    {"forget", K::async, F::ordinary, &run_command<&forget, "ids">},
    {"memories_find_duplicates", K::async, F::rejecting,
     &run_command<&memories_find_duplicates, "threshold">},
    {"memories_merge", K::async, F::rejecting,
     &run_command<&memories_merge, "keepId", "discardIds">},
    {"memories_export", K::async, F::ordinary, &run_command<&memories_export, "out">},
    // Entities, inbox and profile
    {"entities_list", K::async, F::ordinary,
     &run_command<&entities_list, "q", "type", "status", "limit", "offset", "onlyLinked">},
    {"entity_detail", K::async, F::ordinary, &run_command<&entity_detail, "key", "id">},
    {"entity_bundle", K::async, F::ordinary, &run_command<&entity_bundle, "key", "id", "includeHierarchy">},
    {"entity_recall", K::async, F::ordinary,
     &run_command<&entity_recall, "key", "id", "query", "root", "includeHierarchy">},
    {"entity_types", K::async, F::ordinary, &run_command<&entity_types>},
    {"entities_build", K::async, F::ordinary, &run_command<&entities_build, "force">},
    {"entities_extract", K::async, F::ordinary, &run_command<&entities_extract, "root", "maxNotes">},
    {"entities_resolve", K::async, F::ordinary, &run_command<&entities_resolve, "text", "root", "limit">},
    {"entity_merge_suggestions", K::async, F::ordinary, &run_command<&entity_merge_suggestions>},
    {"entity_confirm", K::async, F::ordinary, &run_command<&entity_confirm, "key", "id">},
    {"entity_rename", K::async, F::ordinary, &run_command<&entity_rename, "key", "id", "name">},
    {"entity_retype", K::async, F::ordinary, &run_command<&entity_retype, "key", "id", "type">},
    {"entity_delete", K::async, F::ordinary, &run_command<&entity_delete, "key", "id">},
    {"entity_merge", K::async, F::ordinary,
     &run_command<&entity_merge, "survivorKey", "survivorId", "loserKey", "loserId", "keepName">},
    {"entity_detach", K::async, F::ordinary, &run_command<&entity_detach, "key", "id", "memoryId">},
    {"entity_add_relationship", K::async, F::ordinary,
     &run_command<&entity_add_relationship, "fromKey", "toKey", "relation">},
    {"entity_set_relationship", K::async, F::ordinary, &run_command<&entity_set_relationship, "relId", "state">},
    {"entity_manual_add", K::async, F::ordinary, &run_command<&entity_manual_add, "name", "type", "root">},
    {"inbox_list", K::async, F::ordinary, &run_command<&inbox_list>},
    {"inbox_resolve", K::async, F::ordinary, &run_command<&inbox_resolve, "id", "action", "answer">},
    {"about_me_get", K::async, F::ordinary, &run_command<&about_me_get>},
    {"about_me_set", K::async, F::ordinary, &run_command<&about_me_set, "args">},
    {"about_you_list", K::async, F::ordinary, &run_command<&about_you_list>},
    {"about_you_edit", K::async, F::ordinary, &run_command<&about_you_edit, "id", "fact">},
    {"about_you_remove", K::async, F::ordinary, &run_command<&about_you_remove, "id">},
    {"brain_pages_list", K::async, F::ordinary, &run_command<&brain_pages_list>},
    {"brain_page_read", K::async, F::ordinary, &run_command<&brain_page_read, "relPath">},
    {"user_profile_get", K::async, F::ordinary, &run_command<&user_profile_get>},
    {"user_profile_set", K::async, F::ordinary, &run_command<&user_profile_set, "profile">},
    {"user_profile_build_from_linkedin", K::async, F::ordinary,
     &run_command<&user_profile_build_from_linkedin, "username">},
    // AI engine and models
    {"brain_status", K::async, F::ordinary, &run_command<&brain_status>},
    {"brain_set", K::async, F::ordinary, &run_command<&brain_set, "state">},
    {"brain_download_start", K::async, F::ordinary, &run_command<&brain_download_start>},
    {"brain_download_status", K::async, F::ordinary, &run_command<&brain_download_status>},
    {"brain_download_cancel", K::async, F::ordinary, &run_command<&brain_download_cancel>},
    {"ollama_ensure_running", K::async, F::ordinary, &run_command<&ollama_ensure_running>},
    {"ollama_get_host", K::async, F::ordinary, &run_command<&ollama_get_host>},
    {"ollama_set_host", K::async, F::ordinary, &run_command<&ollama_set_host, "host">},
    {"ollama_diagnose", K::async, F::ordinary, &run_command<&ollama_diagnose>},
    {"local_models_status", K::async, F::ordinary, &run_command<&local_models_status>},
    {"local_models_set", K::async, F::ordinary, &run_command<&local_models_set, "settings">},
    {"lmstudio_ensure_running", K::async, F::ordinary, &run_command<&lmstudio_ensure_running>},
    {"cloud_status", K::async, F::ordinary, &run_command<&cloud_status>},
    {"cloud_models", K::async, F::ordinary, &run_command<&cloud_models>},
    {"cloud_test", K::async, F::ordinary, &run_command<&cloud_test, "provider", "key">},
    {"openrouter_test", K::async, F::ordinary, &run_command<&openrouter_test>},
    {"reembed_status", K::async, F::ordinary, &run_command<&reembed_status>},
    {"reembed_start", K::async, F::ordinary, &run_command<&reembed_start>},
    // AI apps, agents and MCP access
    {"get_mcp_policy", K::async, F::ordinary, &run_command<&get_mcp_policy>},
    {"set_mcp_policy", K::async, F::rejecting, &run_command<&set_mcp_policy, "args">},
    {"claude_mode_config", K::async, F::ordinary, &run_command<&claude_mode_config>},
    {"list_agents", K::async, F::ordinary, &run_command<&list_agents>},
    {"set_agent", K::async, F::ordinary, &run_command<&set_agent, "id", "on">},
    {"set_agent_rules", K::async, F::ordinary, &run_command<&set_agent_rules, "id", "custom">},
    {"set_agent_rule_enabled", K::async, F::ordinary,
     &run_command<&set_agent_rule_enabled, "id", "ruleId", "enabled">},
    {"delete_agent_rule", K::async, F::ordinary, &run_command<&delete_agent_rule, "id", "ruleId">},
    {"ai_apps_state", K::async, F::ordinary, &run_command<&ai_apps_state>},
    {"ai_app_set", K::async, F::ordinary, &run_command<&ai_app_set, "appId", "connected">},
    {"ai_app_probe", K::async, F::ordinary, &run_command<&ai_app_probe>},
    {"openclaw_state", K::async, F::ordinary, &run_command<&openclaw_state>},
    {"openclaw_set", K::async, F::ordinary, &run_command<&openclaw_set, "connected">},
    {"openclaw_windows_connect_start", K::async, F::ordinary, &run_command<&openclaw_windows_connect_start>},
    {"openclaw_windows_connect_finish", K::async, F::ordinary,
     &run_command<&openclaw_windows_connect_finish, "code", "state">},
    {"claudemode_inventory", K::async, F::ordinary, &run_command<&claudemode_inventory, "force">},
    {"claudemode_action", K::async, F::ordinary, &run_command<&claudemode_action, "op", "key", "name">},
    {"claude_mcp_list", K::async, F::ordinary, &run_command<&claude_mcp_list>},
    {"openaimode_inventory", K::async, F::ordinary, &run_command<&openaimode_inventory, "force">},
    {"openaimode_apply_bridge", K::async, F::ordinary,
     &run_command<&openaimode_apply_bridge, "operation", "dryRun">},
    {"claude_export", K::async, F::ordinary, &run_command<&claude_export, "selection", "includeMcp", "destZip", "overwrite">},
    {"claude_import_preview", K::async, F::ordinary, &run_command<&claude_import_preview, "zipPath">},
    {"claude_import_apply", K::async, F::ordinary, &run_command<&claude_import_apply, "zipPath", "decisions">},
    {"claude_import_undo", K::async, F::ordinary, &run_command<&claude_import_undo, "backupDir">},
    {"agent_keys_list", K::async, F::ordinary, &run_command<&agent_keys_list>},
    {"agent_key_issue", K::async, F::ordinary, &run_command<&agent_key_issue, "name", "client">},
    {"agent_key_revoke", K::async, F::ordinary, &run_command<&agent_key_revoke, "id">},
    {"agent_key_rotate", K::async, F::ordinary, &run_command<&agent_key_rotate, "id">},
    // Connectors: one arm serves them all from their own table
    {"gmail_status", K::async, F::ordinary, &run_connector_command},
    {"gmail_connect", K::async, F::ordinary, &run_connector_command},
    {"gmail_disconnect", K::async, F::ordinary, &run_connector_command},
    {"gmail_check_now", K::async, F::ordinary, &run_connector_command},
    {"gmail_imap_status", K::async, F::ordinary, &run_connector_command},
    {"gmail_imap_connect", K::async, F::ordinary, &run_connector_command},
    {"gmail_imap_disconnect", K::async, F::ordinary, &run_connector_command},
    {"gmail_imap_check_now", K::async, F::ordinary, &run_connector_command},
    {"gdrive_status", K::async, F::ordinary, &run_connector_command},
    {"gdrive_connect", K::async, F::ordinary, &run_connector_command},
    {"gdrive_set_mode", K::async, F::ordinary, &run_connector_command},
    {"gdrive_list_files", K::async, F::ordinary, &run_connector_command},
    {"gdrive_pick_files", K::async, F::ordinary, &run_connector_command},
    {"gdrive_remove_folder", K::async, F::ordinary, &run_connector_command},
    {"gdrive_disconnect", K::async, F::ordinary, &run_connector_command},
    {"gdrive_sync_now", K::async, F::ordinary, &run_connector_command},
    {"gdrive_google_start", K::async, F::ordinary, &run_connector_command},
    {"gdrive_google_cancel", K::async, F::ordinary, &run_connector_command},
    {"gdrive_google_disconnect", K::async, F::ordinary, &run_connector_command},
    {"linkedin_status", K::async, F::ordinary, &run_connector_command},
    {"linkedin_set_cadence", K::async, F::ordinary, &run_connector_command},
    {"linkedin_connect", K::async, F::ordinary, &run_connector_command},
    {"linkedin_disconnect", K::async, F::ordinary, &run_connector_command},
    {"linkedin_import_now", K::async, F::ordinary, &run_connector_command},
    {"linkedin_sync", K::async, F::ordinary, &run_connector_command},
    {"murmio_status", K::async, F::ordinary, &run_connector_command},
    {"murmio_detect", K::async, F::ordinary, &run_connector_command},
    {"murmio_connect", K::async, F::ordinary, &run_connector_command},
    {"murmio_disconnect", K::async, F::ordinary, &run_connector_command},
    {"murmio_sync", K::async, F::ordinary, &run_connector_command},
    {"dictation_detect", K::async, F::ordinary, &run_connector_command},
    {"dictation_status", K::async, F::ordinary, &run_connector_command},
    {"dictation_set_auto", K::async, F::ordinary, &run_connector_command},
    {"dictation_set_cadence", K::async, F::ordinary, &run_connector_command},
    {"dictation_import", K::async, F::ordinary, &run_connector_command},
    {"stt_token", K::async, F::ordinary, &run_connector_command},
    {"notion_status", K::async, F::ordinary, &run_connector_command},
    {"notion_detect", K::async, F::ordinary, &run_connector_command},
    {"notion_connect", K::async, F::ordinary, &run_connector_command},
    {"notion_disconnect", K::async, F::ordinary, &run_connector_command},
    {"notion_sync", K::async, F::ordinary, &run_connector_command},
    {"website_status", K::async, F::ordinary, &run_connector_command},
    {"website_detect", K::async, F::ordinary, &run_connector_command},
    {"website_list_sites", K::async, F::ordinary, &run_connector_command},
    {"website_connect", K::async, F::ordinary, &run_connector_command},
    {"website_update_site", K::async, F::ordinary, &run_connector_command},
    {"website_change_relation", K::async, F::ordinary, &run_connector_command},
    {"website_remove_site", K::async, F::ordinary, &run_connector_command},
    {"website_disconnect", K::async, F::ordinary, &run_connector_command},
    {"website_scan", K::async, F::ordinary, &run_connector_command},
    {"website_onboard", K::async, F::ordinary, &run_connector_command},
    {"website_set_auto", K::async, F::ordinary, &run_connector_command},
    {"website_set_cadence", K::async, F::ordinary, &run_connector_command},
    // Packs, discovery, sharing and onboarding
    {"list_packs", K::async, F::ordinary, &run_command<&list_packs>},
    {"get_pack", K::async, F::rejecting, &run_command<&get_pack, "id">},
    {"answer_fork", K::async, F::rejecting, &run_command<&answer_fork, "id", "which">},
    {"pack_add_memories", K::async, F::rejecting,
     &run_command<&pack_add_memories, "id", "memoryIds", "root">},
    {"pack_install_file", K::async, F::rejecting,
     &run_command<&pack_install_file, "id", "fileId", "folder">},
    {"pack_by_code", K::async, F::ordinary, &run_command<&pack_by_code, "code">},
    {"share_link_create", K::async, F::ordinary,
     &run_command<&share_link_create, "selection", "name", "description">},
    {"marketplace_list", K::async, F::ordinary, &run_command<&marketplace_list>},
    {"discover_state", K::async, F::ordinary, &run_command<&discover_state>},
    {"discover_react", K::async, F::ordinary,
     &run_command<&discover_react, "id", "stance", "elaboration">},
    {"discover_refresh", K::async, F::ordinary, &run_command<&discover_refresh, "root">},
    {"onboarding_stage_set", K::async, F::ordinary, &run_command<&onboarding_stage_set, "stage">},
    // Team workspaces and sharing: one arm for every row of the team command table
    {"teams_list", K::async, F::ordinary, &team_command},
    {"team_create", K::async, F::ordinary, &team_command},
    {"team_rename", K::async, F::ordinary, &team_command},
    {"team_delete", K::async, F::ordinary, &team_command},
    {"team_leave", K::async, F::ordinary, &team_command},
    {"team_set_active", K::async, F::ordinary, &team_command},
    {"team_sync_mode_set", K::async, F::ordinary, &team_command},
    {"team_member_remove", K::async, F::ordinary, &team_command},
    {"team_member_promote", K::async, F::ordinary, &team_command},
    {"invites_list", K::async, F::ordinary, &team_command},
    {"invite_preview", K::async, F::ordinary, &team_command},
    {"invite_accept", K::async, F::ordinary, &team_command},
    {"invite_accept_by_id", K::async, F::ordinary, &team_command},
    {"invite_reject", K::async, F::ordinary, &team_command},
    {"invite_create", K::async, F::ordinary, &team_command},
    {"team_invites_list", K::async, F::ordinary, &team_command},
    {"team_invite_cancel", K::async, F::ordinary, &team_command},
    {"team_join_info", K::async, F::ordinary, &team_command},
    {"team_join_rotate", K::async, F::ordinary, &team_command},
    {"team_brain_summary", K::async, F::ordinary, &team_command},
    {"team_brain_buckets", K::async, F::ordinary, &team_command},
    {"team_brain_status", K::async, F::ordinary, &team_command},
    {"team_brain_share", K::async, F::ordinary, &team_command},
    {"team_skill_candidates", K::async, F::ordinary, &team_command},
    {"team_entity_candidates", K::async, F::ordinary, &team_command},
    {"entity_team_shares", K::async, F::ordinary, &team_command},
    {"entity_team_share_set", K::async, F::ordinary, &team_command},
    {"config_pushes_list", K::async, F::ordinary, &team_command},
    {"config_team_roster", K::async, F::ordinary, &team_command},
    {"config_push_sync", K::async, F::ordinary, &team_command},
    {"config_push_delete", K::async, F::ordinary, &team_command},
    {"config_item_sync", K::async, F::ordinary, &team_command},
    {"config_item_unsync", K::async, F::ordinary, &team_command},
    {"config_import_code", K::async, F::ordinary, &team_command},
    {"team_password_reset_start", K::async, F::ordinary, &team_command},
    {"team_password_reset_finish", K::async, F::ordinary, &team_command},
    {"team_password_change", K::async, F::ordinary, &team_command},
    {"team_server_get", K::async, F::ordinary, &team_command},
    {"team_server_set", K::async, F::ordinary, &team_command},
    // Bots workspace
    {"bots_call", K::async, F::ordinary, &run_command<&bots_call, "route", "args">},
    // Spine
    {"spine_set", K::inline_arm, F::immediate, &run_command<&spine_set, "on", "edge">},
    {"spine_fly", K::inline_arm, F::immediate, &run_command<&spine_fly, "bot", "anchor">},
    {"spine_rail_size", K::inline_arm, F::immediate, &run_command<&spine_rail_size, "height">},
    {"spine_fly_size", K::inline_arm, F::immediate, &run_command<&spine_fly_size, "height">},
    {"spine_current", K::inline_arm, F::immediate, &run_command<&spine_current>},
    {"spine_open_main", K::immediate, F::immediate, &run_command<&spine_open_main, "bot", "run">},
    {"spine_room", K::immediate, F::immediate, &run_command<&spine_room, "on", "prompt">},
    // Support assistant
    {"support_chat_status", K::async, F::ordinary, &run_command<&support_chat_status>},
    {"support_chat", K::async, F::ordinary, &run_command<&support_chat, "body">},
    {"support_chat_escalate", K::async, F::ordinary, &run_command<&support_chat_escalate, "body">},
    {"support_submit", K::async, F::ordinary, &run_command<&support_submit, "body">},
    // Account and session, cloud sync, devices, audit log, client reports, company brains
    {"team_signup", K::async, F::ordinary,
     &run_command<&team_signup, "baseUrl", "email", "password", "name", "teamName">},
    {"team_login", K::async, F::ordinary, &run_command<&team_login, "baseUrl", "email", "password">},
    {"team_start", K::async, F::ordinary, &run_command<&team_start, "baseUrl", "email">},
    {"team_verify_email", K::async, F::ordinary,
     &run_command<&team_verify_email, "baseUrl", "email", "code">},
    {"team_resend_code", K::async, F::ordinary, &run_command<&team_resend_code, "baseUrl", "email">},
    {"team_auth0_login", K::async, F::ordinary,
     &run_command<&team_auth0_login, "baseUrl", "accessToken", "idToken", "code", "codeVerifier",
                  "redirectUri", "teamName">},
    {"team_logout", K::async, F::ordinary, &run_command<&team_logout>},
    {"team_session", K::async, F::ordinary, &run_command<&team_session>},
    {"cloud_sync_status", K::async, F::ordinary, &run_command<&cloud_sync_status>},
    {"cloud_sync_mode", K::async, F::ordinary, &run_command<&cloud_sync_mode, "mode">},
    {"cloud_sync_now", K::async, F::ordinary, &run_command<&cloud_sync_now>},
    {"multidevice_status", K::async, F::ordinary, &run_command<&multidevice_status>},
    {"multidevice_choose", K::async, F::ordinary, &run_command<&multidevice_choose, "choice">},
    {"multidevice_reset", K::async, F::ordinary, &run_command<&multidevice_reset>},
    {"audit_list", K::async, F::ordinary, &run_command<&audit_list, "filter">},
    {"audit_stats", K::async, F::ordinary, &run_command<&audit_stats>},
    {"audit_export", K::async, F::ordinary, &run_command<&audit_export, "filter">},
    {"team_audit_sync", K::async, F::ordinary, &run_command<&team_audit_sync>},
    {"client_event_report", K::async, F::ordinary,
     &run_command<&client_event_report, "event", "stage", "props">},
    {"client_sources_report", K::async, F::ordinary, &run_command<&client_sources_report, "sources">},
    {"company_brain_publishable_memories", K::async, F::ordinary,
     &run_command<&company_brain_publishable_memories, "q">},
    {"company_brain_publish", K::async, F::ordinary,
     &run_command<&company_brain_publish, "name", "description", "memories", "selection", "includeMcp",
                  "version", "destZip">},
    {"company_brain_preview", K::async, F::ordinary, &run_command<&company_brain_preview, "url">},
    {"company_brain_subscribe", K::async, F::ordinary,
     &run_command<&company_brain_subscribe, "url", "decisions">},
    {"company_brain_list", K::async, F::ordinary, &run_command<&company_brain_list>},
    {"company_brain_check_updates", K::async, F::ordinary,
     &run_command<&company_brain_check_updates, "url">},
    {"company_brain_unsubscribe", K::async, F::ordinary,
     &run_command<&company_brain_unsubscribe, "url", "rollbackSetup">},
    {"company_brain_memories", K::async, F::ordinary, &run_command<&company_brain_memories, "url">},
    // Files. The `run_in_file_order` and `run_after_file_changes` arms here
    // and above keep file commands in the order they were called.
    {"roots", K::immediate, F::immediate, &run_command<&roots>},
    {"list_dir", K::async, F::rejecting, &run_after_file_changes<&list_dir, "path", "includeIgnored">},
    {"read_file", K::async, F::rejecting, &run_after_file_changes<&read_file, "path">},
    {"write_file", K::immediate, F::immediate, &run_in_file_order<&write_file, "path", "content">},
    {"create_entry", K::immediate, F::immediate, &run_in_file_order<&create_entry, "args">},
    {"file_op", K::immediate, F::immediate, &run_in_file_order<&file_op, "args">},
};

}  // namespace

std::span<const CommandEntry> command_table_entries() { return kCommands; }

}  // namespace tavro

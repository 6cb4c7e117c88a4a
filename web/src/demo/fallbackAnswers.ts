// What every command answers when the page runs without the desktop program
// around it, so that each screen still renders: empty lists, zero counts,
// switches off, and actions that point the user to the desktop program.
// The demo mode answers from here too for every command it does not stage.

export type Json = null | boolean | number | string | Json[] | { [key: string]: Json };

const localModelsStatus = {
  settings: { chatProvider: "auto", chatModel: null, embedModel: null, lmstudioHost: "http://127.0.0.1:1234" },
  effective: { chatProvider: "ollama", chatModel: null, embedModel: null },
  ollama: {
    host: "http://127.0.0.1:11434",
    configured: null,
    running: false,
    models: [],
    install: { installed: null },
  },
  lmstudio: { host: "http://127.0.0.1:1234", running: false, models: [], install: { installed: null } },
  unavailable: true,
};

const userProfile = {
  name: "",
  headline: "",
  ownCompanies: [],
  ownProducts: [],
  employers: [],
  usesTools: [],
  summary: "",
  source: "",
  updatedAt: 0,
};

// Commands that share an answer share a row.
const ROWS: [string[], Json][] = [
  [["memory_stats"], { active: 0, total: 0, byKind: {} }],
  [["list_memories"], { memories: [], semantic: false }],
  [["about_me_get"], { facts: [], suggestions: [] }],
  [["about_you_list"], { facts: [] }],
  [["reextract_status"], { localCount: 0, total: 0 }],
  [
    [
      "about_you_edit", "about_you_remove", "agent_key_revoke", "agent_key_rotate", "team_audit_sync",
      "config_push_sync", "config_push_delete", "team_set_active",
    ],
    { ok: false, unavailable: true },
  ],
  [["memory_graph"], { nodes: [], edges: [], totalMemories: 0 }],
  [["zelko_up"], { up: false }],
  [["zelko_progress"], {}],
  [["build_coverage"], { unavailable: true }],
  [["memory_scope"], { needsChoice: false, folders: [], unavailable: true }],
  [["build_retry_failed"], { requeued: 0, status: {} }],
  [["convert_status"], { available: false, tools: [] }],
  [["convert_pdf"], { unavailable: true, error: "PDF conversion is available in the Tavro desktop app." }],
  [["convert_list"], { pdfs: [], unavailable: true }],
  [["brain_status"], { state: "off", memoryCount: 0, zelko: false }],
  [
    ["ollama_ensure_running", "lmstudio_ensure_running"],
    { running: false, installed: null, unavailable: true },
  ],
  [["ollama_get_host"], { host: "http://127.0.0.1:11434", configured: null, running: false }],
  [["local_models_status"], localModelsStatus],
  [["local_models_set"], localModelsStatus],
  [["user_profile_get"], userProfile],
  [["user_profile_set"], userProfile],
  [["user_profile_build_from_linkedin"], { ok: false, error: "unavailable", profile: userProfile }],
  [
    ["cloud_status"],
    {
      aiMode: "local",
      cloudProvider: "openrouter",
      cloudModel: null,
      cloudEmbedModel: null,
      hasKey: false,
      keyHint: null,
      hasOpenrouterKey: false,
      hasOpenaiKey: false,
      hasAnthropicKey: false,
      unavailable: true,
    },
  ],
  [
    ["cloud_sync_status"],
    {
      mode: "cloud",
      authed: false,
      baseUrl: null,
      syncEnabled: false,
      lastSyncAt: null,
      cloudCounts: null,
      localCounts: null,
      lastError: null,
      unavailable: true,
    },
  ],
  [
    ["cloud_sync_mode"],
    {
      ok: false,
      mode: "cloud",
      unavailable: true,
      error: "Cloud sync is available inside the Tavro desktop app.",
    },
  ],
  [
    ["cloud_sync_now"],
    {
      ok: false,
      result: null,
      unavailable: true,
      error: "Cloud sync is available inside the Tavro desktop app.",
    },
  ],
  [["cloud_models"], { chat: [], embed: [], unavailable: true }],
  [["openrouter_test", "cloud_test"], { ok: false, error: "Cloud mode is available inside the Tavro app." }],
  [["reembed_status", "reembed_start"], { running: false, total: 0, done: 0, unavailable: true }],
  [["roots"], { home: "" }],
  [["list_dir"], { entries: [] }],
  [
    ["data_sources_scan"],
    { markdownLoose: 0, markdownInVaults: 0, pdf: 0, obsidianFound: false, vaultCount: 0, vaults: [] },
  ],
  [["get_bookmarks"], { bookmarks: [] }],
  [["entities_list"], { entities: [], ready: false }],
  [["brain_pages_list"], { pages: [], generatedAt: null, ready: false, dir: null }],
  [["brain_page_read"], { ok: false, error: "The brain pages are not available right now." }],
  [["inbox_list"], { items: [], approvals: [], questions: [], counts: { approvals: 0, questions: 0, total: 0 } }],
  [["list_packs", "marketplace_list"], { packs: [] }],
  [["list_agents"], { agents: [] }],
  [
    ["get_mcp_policy", "set_mcp_policy"],
    {
      policy: { enabled: true, tools: {}, kinds: {}, blockedWords: [], privateFolders: [] },
      tools: [],
      kinds: [],
    },
  ],
  [
    ["claude_mode_config"],
    {
      config: null,
      configText: "Connect setup is available inside the Tavro app.",
      instructions: "Open Tavro as the native app to copy the MCP setup with local paths.",
    },
  ],
  [
    ["openclaw_state", "openclaw_set"],
    { connected: false, detected: false, installed: false, unavailable: true },
  ],
  [
    ["openclaw_windows_connect_start", "openclaw_windows_connect_finish"],
    { ok: false, error: "Open Tavro as the native app to connect OpenClaw." },
  ],
  [
    ["ai_apps_state", "ai_app_set"],
    {
      serverName: "tavro",
      apps: [],
      totals: { connected: 0, installed: 0, actionable: 0, total: 0 },
      unavailable: true,
    },
  ],
  [["ai_app_probe"], { ok: false, error: "MCP probe is available inside the Tavro app.", unavailable: true }],
  [
    ["murmio_status"],
    {
      connected: false,
      available: false,
      noteCount: 0,
      processedCount: 0,
      lastSyncAt: null,
      stats: {},
      unavailable: true,
    },
  ],
  [["murmio_detect"], { found: false, noteCount: 0 }],
  [["murmio_connect"], { ok: false, error: "Connect Murmio inside the Tavro app." }],
  [
    [
      "murmio_disconnect", "notion_disconnect", "gmail_disconnect", "gmail_imap_disconnect",
      "gdrive_disconnect", "gdrive_google_cancel", "gdrive_google_disconnect", "linkedin_disconnect",
      "website_disconnect", "notes_scan_dismiss", "team_logout",
    ],
    { ok: true },
  ],
  [
    ["murmio_sync", "notion_sync", "dictation_import", "linkedin_import_now", "linkedin_sync"],
    { ok: false, error: "unavailable", triage: {}, memoriesInserted: 0, inboxCandidates: 0 },
  ],
  [
    ["notion_status"],
    {
      connected: false,
      available: false,
      pageCount: 0,
      processedCount: 0,
      lastSyncAt: null,
      stats: {},
      unavailable: true,
    },
  ],
  [["notion_detect"], { found: false, pageCount: 0 }],
  [["notion_connect"], { ok: false, error: "Connect Notion inside the Tavro app." }],
  [
    ["dictation_detect"],
    {
      wisprflow: { label: "Wispr Flow", found: false, noteCount: 0 },
      willow: { label: "Willow Voice", found: false, noteCount: 0 },
    },
  ],
  [["dictation_status"], { auto: false, cadenceDays: 1, lastSyncAt: null, nextDueAt: null, sources: {} }],
  [["dictation_set_auto"], { ok: false, auto: false, unavailable: true }],
  [["dictation_set_cadence"], { ok: false, cadenceDays: 1, unavailable: true }],
  [
    ["gmail_status"],
    {
      connected: false,
      signedIn: false,
      address: null,
      forwardingActive: false,
      confirmation: null,
      processedCount: 0,
      memoryCount: 0,
      lastSyncAt: null,
      stats: {},
      unavailable: true,
    },
  ],
  [["gmail_connect", "gmail_imap_connect"], { ok: false, error: "Connect Gmail inside the Tavro app." }],
  [
    [
      "gmail_check_now", "gmail_imap_check_now", "gdrive_set_mode", "gdrive_list_files",
      "gdrive_pick_files", "gdrive_remove_folder", "gdrive_sync_now", "gdrive_google_start",
      "website_set_auto", "website_set_cadence",
    ],
    { ok: false, error: "unavailable" },
  ],
  [
    ["gmail_imap_status"],
    {
      mode: "imap",
      connected: false,
      email: null,
      queued: 0,
      processedCount: 0,
      memoryCount: 0,
      lastSyncAt: null,
      stats: {},
      unavailable: true,
    },
  ],
  [
    ["gdrive_status"],
    {
      connected: false,
      available: false,
      folders: [],
      fileCount: 0,
      processedCount: 0,
      nativeDocCount: 0,
      memoryCount: 0,
      lastSyncAt: null,
      stats: {},
      unavailable: true,
    },
  ],
  [["gdrive_connect"], { ok: false, error: "Connect Google Drive inside the Tavro app." }],
  [
    ["linkedin_status"],
    {
      connected: false,
      username: null,
      ready: false,
      processedCount: 0,
      memoryCount: 0,
      lastSyncAt: null,
      stats: {},
      unavailable: true,
    },
  ],
  [["linkedin_set_cadence"], { ok: false, cadenceDays: 7, unavailable: true }],
  [["linkedin_connect"], { ok: false, error: "Connect LinkedIn inside the Tavro app." }],
  [
    ["website_status"],
    {
      connected: false,
      url: null,
      pageCount: 0,
      memoryCount: 0,
      lastScanAt: null,
      stats: {},
      sites: [],
      siteCount: 0,
      relationOptions: [],
      unavailable: true,
    },
  ],
  [["website_detect"], { found: false, url: null, siteCount: 0 }],
  [["website_list_sites"], { ok: false, sites: [], unavailable: true }],
  [
    ["files_status"],
    {
      ok: false,
      filesIndexed: 0,
      filesWithMemories: 0,
      filesPending: 0,
      memories: 0,
      lastMemoryAt: null,
      unavailable: true,
    },
  ],
  [["website_connect"], { ok: false, error: "Add your website in the Tavro app." }],
  [
    ["website_update_site", "website_change_relation"],
    { ok: false, error: "Edit your website inside the Tavro app." },
  ],
  [["website_remove_site"], { ok: false, error: "Remove your website inside the Tavro app." }],
  [
    ["website_scan"],
    { ok: false, error: "unavailable", pagesCrawled: 0, memoriesInserted: 0, inboxCandidates: 0 },
  ],
  [
    ["website_onboard"],
    { ok: false, error: "Add your website in the Tavro app.", identityWritten: false, scanStarted: false },
  ],
  [["claude_mcp_list"], { servers: [], unavailable: true }],
  [["discover_state"], { items: [] }],
  [["audit_list"], { events: [], total: 0, unavailable: true }],
  [["audit_stats"], { total: 0, byCategory: {}, bySeverity: {}, unavailable: true }],
  [
    ["memory_aid_stats"],
    { total: 0, last7d: 0, today: 0, byTool: {}, byAgent: {}, lastTs: null, unavailable: true },
  ],
  [
    ["audit_export"],
    { ok: false, unavailable: true, error: "Audit export is available inside the Tavro app." },
  ],
  [["agent_keys_list"], { keys: [], unavailable: true }],
  [
    ["agent_key_issue"],
    { ok: false, unavailable: true, error: "Connecting an agent is available inside the Tavro app." },
  ],
  [["notes_scan_folders"], { found: [], dismissed: [], fromCache: false }],
  [
    ["team_signup", "team_start"],
    { ok: false, unavailable: true, error: "Creating a Tavro account is available inside the Tavro app." },
  ],
  [
    ["team_verify_email"],
    { ok: false, unavailable: true, error: "Email verification is available inside the Tavro app." },
  ],
  [
    ["team_resend_code"],
    { ok: false, unavailable: true, error: "Email verification resend is available inside the Tavro app." },
  ],
  [
    ["team_password_reset_start", "team_password_reset_finish", "team_password_change"],
    { ok: false, unavailable: true, error: "Setting a password is available inside the Tavro app." },
  ],
  [
    ["team_login"],
    { ok: false, unavailable: true, error: "Signing into a team is available inside the Tavro app." },
  ],
  [
    ["team_auth0_login"],
    { ok: false, unavailable: true, error: "Google sign in is available inside the Tavro app." },
  ],
  [["team_session"], { signedIn: false, unavailable: true }],
  [["team_server_get"], { ok: false, unavailable: true, url: "", signedInTo: null }],
  [
    ["team_server_set"],
    { ok: false, unavailable: true, error: "Choosing a team server is available inside the Tavro app." },
  ],
  [["take_auth_callback_url", "take_import_code", "take_invite_code", "take_openclaw_callback"], null],
  [
    ["team_join_info"],
    { ok: false, unavailable: true, error: "Team seats are available inside the Tavro app." },
  ],
  [
    ["team_join_rotate"],
    { ok: false, unavailable: true, error: "Rotating the join link is available inside the Tavro app." },
  ],
  [
    ["memories_export"],
    {
      ok: false,
      count: 0,
      out: null,
      files: [],
      unavailable: true,
      error: "Exporting your memories is available inside the Tavro app.",
    },
  ],
  [["config_pushes_list"], { ok: false, unavailable: true, pushes: [] }],
  [
    ["config_item_sync"],
    { ok: false, unavailable: true, error: "Adding a shared item is available inside the Tavro app." },
  ],
  [
    ["config_item_unsync"],
    { ok: false, unavailable: true, error: "Removing a shared item is available inside the Tavro app." },
  ],
  [["config_team_roster"], { ok: false, unavailable: true, members: [] }],
  [
    ["config_import_code"],
    { ok: false, unavailable: true, error: "Importing a pack is available inside the Tavro app." },
  ],
  [
    ["team_brain_summary"],
    {
      ok: false,
      unavailable: true,
      agents: 0,
      skills: 0,
      commands: 0,
      mcp: 0,
      companyFacts: 0,
      secretsExcluded: 0,
      secretsExcludedItems: [],
    },
  ],
  [["team_brain_buckets"], { ok: false, unavailable: true, buckets: [], secretsExcluded: 0 }],
  [["team_entity_candidates"], { ok: false, unavailable: true, entities: [] }],
  [
    ["team_brain_share"],
    { ok: false, unavailable: true, error: "Sharing with your team is available inside the Tavro app." },
  ],
  [["team_brain_status"], { ok: false, unavailable: true, upToDate: true, total: 0, behind: [] }],
  [
    ["invite_create"],
    { ok: false, unavailable: true, error: "Creating an invite is available inside the Tavro app." },
  ],
  [
    ["invite_accept"],
    { ok: false, unavailable: true, error: "Joining a team is available inside the Tavro app." },
  ],
  [
    ["invite_preview"],
    { ok: false, unavailable: true, error: "Team invites are available inside the Tavro app." },
  ],
  [
    ["pack_by_code"],
    {
      ok: false,
      unavailable: true,
      error: "Previewing a shared pack is available inside the Tavro app.",
      items: [],
    },
  ],
  [
    ["share_link_create"],
    { ok: false, unavailable: true, error: "Creating a public link is available inside the Tavro app." },
  ],
  [["teams_list"], { ok: false, unavailable: true, teams: [] }],
  [
    ["team_create"],
    { ok: false, unavailable: true, error: "Creating a team is available inside the Tavro app." },
  ],
  [
    ["team_rename"],
    { ok: false, unavailable: true, error: "Renaming a team is available inside the Tavro app." },
  ],
  [
    ["team_delete"],
    { ok: false, unavailable: true, error: "Deleting a team is available inside the Tavro app." },
  ],
  [
    ["team_leave"],
    { ok: false, unavailable: true, error: "Leaving a team is available inside the Tavro app." },
  ],
  [
    ["team_member_remove"],
    { ok: false, unavailable: true, error: "Removing a member is available inside the Tavro app." },
  ],
  [
    ["team_member_promote"],
    { ok: false, unavailable: true, error: "Promoting a member is available inside the Tavro app." },
  ],
  [
    ["team_invite_cancel"],
    { ok: false, unavailable: true, error: "Cancelling an invite is available inside the Tavro app." },
  ],
  [["team_invites_list", "invites_list"], { ok: false, unavailable: true, invites: [] }],
  [
    ["invite_reject"],
    { ok: false, unavailable: true, error: "Rejecting an invite is available inside the Tavro app." },
  ],
  [
    ["invite_accept_by_id"],
    { ok: false, unavailable: true, error: "Accepting an invite is available inside the Tavro app." },
  ],
  [
    ["team_sync_mode_set"],
    { ok: false, unavailable: true, error: "Changing sync mode is available inside the Tavro app." },
  ],
  [["stt_token"], { ok: false, unavailable: true, error: "Voice is available inside the Tavro desktop app." }],
];

const TABLE: ReadonlyMap<string, Json> = new Map(
  ROWS.flatMap(([names, answer]) => names.map((name): [string, Json] => [name, answer])),
);

/** Names of the commands that have an answer of their own here. */
export const FALLBACK_COMMANDS: readonly string[] = [...TABLE.keys()];

/** A new value on every call: callers may change what they get. */
export function fallbackAnswer(command: string): Json {
  return TABLE.has(command) ? structuredClone(TABLE.get(command)!) : { unavailable: true };
}

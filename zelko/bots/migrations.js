// The steps that shape the bots tables: the bots, their messages, the runs
// that write the replies, the approvals a run waits on, and the per-run
// thread marks (closed, names, pins, unread, snooze, keep, skips); then the
// file edits of runs, routines and their runs, and the code copies of
// project threads; then what each bot may do, its grants of whole apps
// becoming its trusted apps; then the repository folder of each code copy,
// so git never looks for it in the copy itself; then the environment values
// of the MCP servers for bots leave the settings, held only until the start
// moves them into the key store; then the whole exact command of an
// approval whose card shows only its start; then the folder of a project
// bot's own files, apart from the user's checkout; then the indexes that
// keep reading threads quick however many there are.
import { MOVING_TABLE } from "./apps/app_keys.js";

export const migrations = [
  {
    version: 1,
    up(db) {
      db.exec(`
        CREATE TABLE bots (
          id TEXT PRIMARY KEY, name TEXT NOT NULL, role TEXT NOT NULL DEFAULT '',
          team TEXT, is_standard INTEGER NOT NULL DEFAULT 0, avatar TEXT NOT NULL DEFAULT '{}',
          folder TEXT NOT NULL, project TEXT, skip_approvals INTEGER NOT NULL DEFAULT 0,
          paused INTEGER NOT NULL DEFAULT 0, created_at INTEGER NOT NULL, updated_at INTEGER NOT NULL);
        CREATE TABLE bot_messages (
          id INTEGER PRIMARY KEY AUTOINCREMENT, bot_id TEXT NOT NULL, role TEXT NOT NULL,
          kind TEXT, text TEXT NOT NULL DEFAULT '', run_id TEXT, data TEXT NOT NULL DEFAULT '{}',
          created_at INTEGER NOT NULL);
        CREATE INDEX bot_messages_bot ON bot_messages(bot_id, id);
        CREATE TABLE bot_runs (
          id TEXT PRIMARY KEY, bot_id TEXT NOT NULL, thread TEXT NOT NULL, status TEXT NOT NULL,
          ask_message_id INTEGER, reply_message_id INTEGER, skip_approvals INTEGER,
          end_reason TEXT, queued_at INTEGER NOT NULL, started_at INTEGER, ended_at INTEGER);
        CREATE INDEX bot_runs_bot ON bot_runs(bot_id, status);
        CREATE TABLE bot_approvals (
          id TEXT PRIMARY KEY, bot_id TEXT NOT NULL, run_id TEXT NOT NULL, message_id INTEGER,
          tool TEXT NOT NULL, card TEXT NOT NULL, status TEXT NOT NULL, decision TEXT,
          created_at INTEGER NOT NULL, decided_at INTEGER);
        CREATE TABLE bot_tool_grants (
          bot_id TEXT NOT NULL, tool TEXT NOT NULL, granted_at INTEGER NOT NULL,
          PRIMARY KEY (bot_id, tool));
        CREATE TABLE bot_thread_marks (
          bot_id TEXT NOT NULL, run_id TEXT NOT NULL, map TEXT NOT NULL, value TEXT,
          stamp INTEGER NOT NULL, PRIMARY KEY (bot_id, run_id, map));
      `);
    },
  },
  {
    version: 2,
    up(db) {
      db.exec(`
        CREATE TABLE bot_file_changes (
          id INTEGER PRIMARY KEY AUTOINCREMENT, bot_id TEXT NOT NULL, run_id TEXT NOT NULL,
          folder TEXT NOT NULL, path TEXT NOT NULL, before TEXT, after TEXT, why TEXT,
          undone INTEGER NOT NULL DEFAULT 0, kept INTEGER NOT NULL DEFAULT 0,
          changed_at INTEGER NOT NULL, UNIQUE (run_id, path));
        CREATE INDEX bot_file_changes_bot ON bot_file_changes(bot_id, run_id);
        CREATE TABLE bot_jobs (
          id TEXT PRIMARY KEY, bot_id TEXT, name TEXT NOT NULL, what TEXT NOT NULL DEFAULT '',
          schedule TEXT NOT NULL, frequency TEXT, enabled INTEGER NOT NULL DEFAULT 1,
          skip_approvals INTEGER NOT NULL DEFAULT 0, brief TEXT, apps TEXT, folder TEXT,
          device TEXT, allowed_tools TEXT NOT NULL DEFAULT '[]', last_status TEXT,
          last_run_at INTEGER, next_run_at INTEGER, created_at INTEGER NOT NULL);
        ALTER TABLE bots ADD COLUMN apps TEXT;
        ALTER TABLE bot_runs ADD COLUMN kind TEXT NOT NULL DEFAULT 'chat';
        ALTER TABLE bot_runs ADD COLUMN job_id TEXT;
        ALTER TABLE bot_runs ADD COLUMN usage TEXT;
        ALTER TABLE bot_runs ADD COLUMN asked_by TEXT;
        CREATE INDEX bot_runs_job ON bot_runs(job_id, queued_at);
        CREATE TABLE bot_code_copies (
          bot_id TEXT NOT NULL, thread TEXT NOT NULL, folder TEXT NOT NULL, branch TEXT NOT NULL,
          base TEXT NOT NULL, created_at INTEGER NOT NULL, PRIMARY KEY (bot_id, thread));
      `);
    },
  },
  {
    version: 3,
    up(db) {
      db.exec("ALTER TABLE bots ADD COLUMN permissions TEXT");
      const granted = db
        .prepare("SELECT bot_id, substr(tool, 5) AS app FROM bot_tool_grants WHERE tool LIKE 'app:%' ORDER BY granted_at")
        .all();
      const apps = new Map();
      for (const { bot_id: bot, app } of granted) apps.set(bot, [...(apps.get(bot) ?? []), app]);
      const set = db.prepare("UPDATE bots SET permissions = ? WHERE id = ?");
      for (const [bot, list] of apps) set.run(JSON.stringify({ trusted_apps: list }), bot);
      db.exec("DELETE FROM bot_tool_grants WHERE tool LIKE 'app:%'");
    },
  },
  {
    version: 4,
    up(db) {
      db.exec("ALTER TABLE bot_code_copies ADD COLUMN git_dir TEXT");
    },
  },
  {
    version: 5,
    up(db) {
      db.pragma("secure_delete = ON");
      db.exec(`CREATE TABLE ${MOVING_TABLE} (server TEXT NOT NULL, key TEXT NOT NULL, value TEXT NOT NULL, PRIMARY KEY (server, key))`);
      const hasSettings = db.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'settings'").get();
      const row = hasSettings ? db.prepare("SELECT value FROM settings WHERE key = 'bots.mcp_servers'").get() : undefined;
      const servers = row ? JSON.parse(row.value) : null;
      if (!Array.isArray(servers)) return;
      const hold = db.prepare(`INSERT OR REPLACE INTO ${MOVING_TABLE} (server, key, value) VALUES (?, ?, ?)`);
      const moved = servers.map((server) => {
        if (!server || typeof server !== "object" || !server.env || typeof server.env !== "object") return server;
        const { env, ...rest } = server;
        const names = Object.keys(env).filter((key) => typeof env[key] === "string");
        for (const key of names) hold.run(String(server.name), key, env[key]);
        return { ...rest, env_keys: names };
      });
      db.prepare("UPDATE settings SET value = ? WHERE key = 'bots.mcp_servers'").run(JSON.stringify(moved));
    },
  },
  {
    version: 6,
    up(db) {
      db.exec("ALTER TABLE bot_approvals ADD COLUMN whole_command TEXT");
    },
  },
  {
    version: 7,
    up(db) {
      db.exec("ALTER TABLE bots ADD COLUMN own_folder TEXT");
    },
  },
  {
    // Whether a routine makes up a run it missed, and when it last missed one.
    version: 8,
    up(db) {
      db.exec(`
        ALTER TABLE bot_jobs ADD COLUMN catch_up INTEGER NOT NULL DEFAULT 0;
        ALTER TABLE bot_jobs ADD COLUMN missed_at INTEGER;
      `);
    },
  },
  {
    // Content sets: posts a bot drafted, and the quick checks of their claims.
    version: 9,
    up(db) {
      db.exec(`
        CREATE TABLE bot_content_sets (
          id TEXT PRIMARY KEY, bot_id TEXT NOT NULL, run_id TEXT, name TEXT NOT NULL,
          batches TEXT NOT NULL DEFAULT '[]', created_at INTEGER NOT NULL);
        CREATE INDEX bot_content_sets_bot ON bot_content_sets(bot_id, created_at);
        CREATE TABLE bot_content_posts (
          id TEXT PRIMARY KEY, set_id TEXT NOT NULL, number INTEGER NOT NULL, platforms TEXT NOT NULL DEFAULT '[]',
          status TEXT NOT NULL DEFAULT 'pending', edited INTEGER NOT NULL DEFAULT 0, title TEXT, note TEXT,
          copy TEXT NOT NULL DEFAULT '[]', media TEXT NOT NULL DEFAULT '[]', batch TEXT, scheduled_at TEXT,
          schedule_label TEXT);
        CREATE INDEX bot_content_posts_set ON bot_content_posts(set_id, number);
        CREATE TABLE bot_content_checks (
          id TEXT PRIMARY KEY, set_id TEXT NOT NULL, letter TEXT NOT NULL, question TEXT NOT NULL,
          posts TEXT NOT NULL DEFAULT '[]', claim TEXT, status TEXT NOT NULL DEFAULT 'pending', answer TEXT);
      `);
    },
  },
  {
    version: 10,
    up(db) {
      // The Taskel ticket of each chat thread and each routine, with the AI time logged on it so far.
      db.exec(`CREATE TABLE bot_taskel_tickets (
        key TEXT PRIMARY KEY, ticket_id TEXT NOT NULL, ai_ms INTEGER NOT NULL, updated_at INTEGER NOT NULL)`);
    },
  },
  {
    // The threads overview and the thread routes look up messages by run,
    // runs by thread, waiting approvals by bot and unread marks by age, at
    // any number of threads.
    version: 11,
    up(db) {
      db.exec(`
        CREATE INDEX bot_messages_run ON bot_messages(run_id, role);
        CREATE INDEX bot_runs_thread ON bot_runs(bot_id, thread);
        CREATE INDEX bot_approvals_bot ON bot_approvals(bot_id, status);
        CREATE INDEX bot_thread_marks_map ON bot_thread_marks(bot_id, map, stamp);
      `);
    },
  },
  {
    // The runs list reads the newest runs of every bot, at any number of runs.
    version: 12,
    up(db) {
      db.exec("CREATE INDEX bot_runs_queued ON bot_runs(queued_at)");
    },
  },
];

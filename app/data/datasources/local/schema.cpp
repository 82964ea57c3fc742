#include "data/datasources/local/schema.h"

namespace corvantix {
namespace {

const QString kPendingBatches = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS pending_activity_batches ("
    "id TEXT PRIMARY KEY, "
    "started_at TEXT NOT NULL, "
    "ended_at TEXT NOT NULL, "
    "tracked_seconds INTEGER NOT NULL, "
    "active_seconds INTEGER NOT NULL, "
    "idle_seconds INTEGER NOT NULL, "
    "mouse_events INTEGER NOT NULL, "
    "keyboard_events INTEGER NOT NULL, "
    "screenshot_count INTEGER NOT NULL DEFAULT 0)");

}  // namespace

const std::vector<QStringList>& schemaMigrations() {
  static const std::vector<QStringList> steps = {
      // 1
      {QStringLiteral("CREATE TABLE tasks ("
                      "id TEXT PRIMARY KEY, "
                      "title TEXT NOT NULL, "
                      "status TEXT DEFAULT 'pending', "
                      "created_at TEXT NOT NULL)"),
       QStringLiteral("CREATE TABLE time_logs ("
                      "id TEXT PRIMARY KEY, "
                      "task_id TEXT, "
                      "start_time TEXT NOT NULL, "
                      "end_time TEXT, "
                      "duration_seconds INTEGER DEFAULT 0, "
                      "FOREIGN KEY(task_id) REFERENCES tasks(id) ON DELETE CASCADE)"),
       QStringLiteral("CREATE TABLE app_usage ("
                      "id TEXT PRIMARY KEY, "
                      "process_name TEXT NOT NULL, "
                      "window_title TEXT NOT NULL, "
                      "start_time TEXT NOT NULL, "
                      "end_time TEXT NOT NULL, "
                      "duration_seconds INTEGER NOT NULL)"),
       QStringLiteral("CREATE TABLE screenshots ("
                      "id TEXT PRIMARY KEY, "
                      "task_id TEXT, "
                      "file_path TEXT NOT NULL, "
                      "captured_at TEXT NOT NULL, "
                      "FOREIGN KEY(task_id) REFERENCES tasks(id) ON DELETE CASCADE)")},
      // 2
      {QStringLiteral("CREATE TABLE input_activity ("
                      "id TEXT PRIMARY KEY, "
                      "recorded_at TEXT NOT NULL, "
                      "idle_seconds REAL NOT NULL, "
                      "is_active INTEGER NOT NULL, "
                      "input_kind TEXT NOT NULL)"),
       QStringLiteral("CREATE TABLE session_events ("
                      "id TEXT PRIMARY KEY, "
                      "event_type TEXT NOT NULL, "
                      "recorded_at TEXT NOT NULL, "
                      "note TEXT)")},
      // 3
      {QStringLiteral("CREATE TABLE productivity_minute_blocks ("
                      "id TEXT PRIMARY KEY, "
                      "time_log_id TEXT NOT NULL, "
                      "block_started_at TEXT NOT NULL, "
                      "active_seconds INTEGER NOT NULL, "
                      "dead_seconds INTEGER NOT NULL, "
                      "productivity_percent REAL NOT NULL, "
                      "FOREIGN KEY(time_log_id) REFERENCES time_logs(id) ON DELETE CASCADE)")},
      // 4
      {QStringLiteral("CREATE TABLE activity_logs ("
                      "id TEXT PRIMARY KEY, "
                      "task_id TEXT, "
                      "productivity_percentage INTEGER NOT NULL, "
                      "active_seconds INTEGER NOT NULL, "
                      "captured_minute TEXT NOT NULL)")},
      // 5
      {QStringLiteral("ALTER TABLE input_activity ADD COLUMN keyboard_events INTEGER NOT NULL DEFAULT 0"),
       QStringLiteral("ALTER TABLE input_activity ADD COLUMN mouse_events INTEGER NOT NULL DEFAULT 0")},
      // 6
      {QStringLiteral("ALTER TABLE screenshots ADD COLUMN mouse_clicks_count INTEGER NOT NULL DEFAULT 0"),
       QStringLiteral("ALTER TABLE screenshots ADD COLUMN keyboard_strokes_count INTEGER NOT NULL DEFAULT 0")},
      // 7
      {QStringLiteral("CREATE TABLE timeline_minutes ("
                      "id TEXT PRIMARY KEY, "
                      "task_id TEXT, "
                      "active_seconds INTEGER DEFAULT 0, "
                      "productivity_percentage INTEGER DEFAULT 0, "
                      "captured_minute TEXT NOT NULL, "
                      "FOREIGN KEY(task_id) REFERENCES tasks(id) ON DELETE CASCADE)"),
       QStringLiteral("ALTER TABLE app_usage ADD COLUMN task_id TEXT")},
      // 8
      {QStringLiteral("ALTER TABLE screenshots ADD COLUMN upload_status TEXT NOT NULL DEFAULT 'uploaded'"),
       QStringLiteral("ALTER TABLE screenshots ADD COLUMN time_tracking_id INTEGER"),
       QStringLiteral("ALTER TABLE screenshots ADD COLUMN session_id INTEGER")},
      // 9
      {QStringLiteral("ALTER TABLE screenshots ADD COLUMN interval_started_at TEXT")},
      // 10
      {kPendingBatches},
      // 11: the same statement again; a no-op where the table exists
      {kPendingBatches},
      // 12
      {QStringLiteral("ALTER TABLE pending_activity_batches ADD COLUMN meeting_time INTEGER NOT NULL DEFAULT 0")},
      // 13
      {QStringLiteral(
           "ALTER TABLE pending_activity_batches ADD COLUMN mouse_active_seconds INTEGER NOT NULL DEFAULT 0"),
       QStringLiteral(
           "ALTER TABLE pending_activity_batches ADD COLUMN keyboard_active_seconds INTEGER NOT NULL DEFAULT 0"),
       QStringLiteral("ALTER TABLE pending_activity_batches ADD COLUMN extras_json TEXT")},
      // 14
      {QStringLiteral("ALTER TABLE app_usage ADD COLUMN resolved_identifier TEXT"),
       QStringLiteral("ALTER TABLE app_usage ADD COLUMN resolved_title TEXT"),
       QStringLiteral("ALTER TABLE app_usage ADD COLUMN usage_type TEXT")},
      // 15: the UTC offsets of queued local times, for the repeated autumn hour
      {QStringLiteral("ALTER TABLE pending_activity_batches ADD COLUMN started_at_offset INTEGER"),
       QStringLiteral("ALTER TABLE pending_activity_batches ADD COLUMN ended_at_offset INTEGER"),
       QStringLiteral("ALTER TABLE screenshots ADD COLUMN captured_at_offset INTEGER"),
       QStringLiteral("ALTER TABLE screenshots ADD COLUMN interval_started_at_offset INTEGER")},
      // 16: what was sent and how the service answered, for the user's own view
      {QStringLiteral("CREATE TABLE upload_records ("
                      "id TEXT PRIMARY KEY, "
                      "kind TEXT NOT NULL, "
                      "outcome TEXT NOT NULL, "
                      "settled_at TEXT NOT NULL, "
                      "started_at TEXT NOT NULL, "
                      "ended_at TEXT NOT NULL, "
                      "started_at_offset INTEGER, "
                      "ended_at_offset INTEGER, "
                      "tracked_seconds INTEGER NOT NULL DEFAULT 0, "
                      "active_seconds INTEGER NOT NULL DEFAULT 0, "
                      "idle_seconds INTEGER NOT NULL DEFAULT 0, "
                      "mouse_events INTEGER NOT NULL DEFAULT 0, "
                      "keyboard_events INTEGER NOT NULL DEFAULT 0, "
                      "screenshot_count INTEGER NOT NULL DEFAULT 0, "
                      "meeting_time INTEGER NOT NULL DEFAULT 0, "
                      "mouse_active_seconds INTEGER NOT NULL DEFAULT 0, "
                      "keyboard_active_seconds INTEGER NOT NULL DEFAULT 0, "
                      "extras_json TEXT)"),
       QStringLiteral("CREATE INDEX upload_records_by_start ON upload_records(started_at)"),
       QStringLiteral("CREATE INDEX upload_records_by_settling ON upload_records(settled_at)"),
       QStringLiteral("CREATE INDEX session_events_by_time ON session_events(recorded_at)")},
  };
  return steps;
}

}  // namespace corvantix

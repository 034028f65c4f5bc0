-- Every accepted run: its bytes as sent, the figures its replay gave, and the board it ranks on.
-- A run's bytes have one hash, so the same file is stored (and ranked) once however often it comes.
CREATE TABLE runs (
  id           INTEGER PRIMARY KEY AUTOINCREMENT,
  hash         TEXT    NOT NULL UNIQUE,  -- SHA-256 of the run file, in hex
  board        TEXT    NOT NULL,         -- 'all-time' or 'daily-YYYY-MM-DD'
  name         TEXT    NOT NULL,
  score        INTEGER NOT NULL,
  stars        INTEGER NOT NULL,
  level        INTEGER NOT NULL,
  frames       INTEGER NOT NULL,
  seed         TEXT    NOT NULL,         -- the battle's seed, in decimal (it is 64 bits unsigned)
  day          TEXT    NOT NULL,         -- UTC date it was accepted, 'YYYY-MM-DD'
  submitted_at TEXT    NOT NULL,         -- UTC time it was accepted, ISO 8601
  bytes        BLOB    NOT NULL
);
CREATE INDEX runs_by_place ON runs (board, score DESC, id);

/*
 * Keeps runs as files in the data folder. Reading joins file errors and decodeRun's refusals into
 * one result, so callers only look at whether a run came back; keep builds on read, beats and
 * write.
 */
#include "game/replay/RunStore.h"

#include "RunContentKey.h"
#include "eng/log.h"
#include "eng/storage/files.h"
#include "eng/storage/folders.h"

uint64_t RunStore::contentId() {
  return kRunContentKey;
}

std::string RunStore::pathOf(const char* name) {
  return eng::storage::dataDirectory() + "/" + name;
}

bool RunStore::beats(const RunRecord& candidate, const RunRecord& best) {
  // On a tie the older run stays the best.
  return candidate.score > best.score;
}

RunReadResult RunStore::read(const std::string& path) {
  eng::storage::ReadOutcome file = eng::storage::readFile(path);
  if (!file.ok()) {
    RunReadResult out;
    out.refusal = RunRefusal::NotARun;
    out.why = file.failure == eng::storage::ReadOutcome::Failure::Missing
                  ? "no such file"
                  : "cannot be read (" + file.message + ")";
    return out;
  }
  return decodeRun(file.bytes, contentId());
}

bool RunStore::write(const std::string& path, const RunRecord& run) {
  eng::storage::WriteOutcome w = eng::storage::writeFileAtomic(path, encodeRun(run));
  if (!w.ok()) eng::logError("Could not keep the run in " + path + ": " + w.message);
  return w.ok();
}

bool RunStore::keep(const RunRecord& run) {
  bool ok = write(pathOf(kLastRun), run);
  const RunReadResult best = read(pathOf(kBestRun));
  // A best run that is damaged or from other content reads as none and is replaced. The write
  // stands before `&& ok` so it happens even when the last run's failed.
  if (!best.run || beats(run, *best.run)) ok = write(pathOf(kBestRun), run) && ok;
  return ok;
}

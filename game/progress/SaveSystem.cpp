#include "game/progress/SaveSystem.h"

#include <unistd.h>

#include <array>
#include <memory>
#include <utility>

#include "eng/log.h"
#include "eng/storage/files.h"
#include "eng/storage/folders.h"
#include "eng/storage/nrbf.h"

namespace {

// The record names its library and its scores array by these numbers, so a reference and its
// target must use the same one.
constexpr int32_t kRootId = 1;
constexpr int32_t kLibraryId = 2;
constexpr int32_t kScoresId = 3;
constexpr std::string_view kLibraryName =
    "Vantorel, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
constexpr std::string_view kClassName = "PlayerData";

using eng::nrbf::BinaryType;
// Serialize writes the values in this order without names beside them, so the two must change
// together.
const std::array<eng::nrbf::MemberInfo, 3> kMembers = {{
    {"stars", BinaryType::Primitive},
    {"scores", BinaryType::PrimitiveArray},
    {"level", BinaryType::Primitive},
}};

// The root as a PlayerData; the graph is well formed but may hold some other record.
PlayerData toPlayerData(const eng::nrbf::Graph& graph) {
  using Kind = eng::nrbf::Value::Kind;
  const eng::nrbf::ClassObject* root = graph.rootClass();
  if (!root || root->name != kClassName) throw SaveReadError("The save holds no PlayerData");
  const eng::nrbf::Value* stars = root->member("stars");
  const eng::nrbf::Value* scores = root->member("scores");
  const eng::nrbf::Value* level = root->member("level");
  // scores may be a null or a reference, so only a plain integer is refused here; graph.array
  // settles what it leads to.
  if (!stars || stars->kind != Kind::Int32 || !level || level->kind != Kind::Int32 || !scores ||
      scores->kind == Kind::Int32)
    throw SaveReadError("The save's PlayerData lacks stars, scores or level");

  std::optional<std::vector<int32_t>> entries;
  // Copied out, because the result outlives the graph.
  if (const std::vector<int32_t>* array = graph.array(*scores)) entries = *array;
  return PlayerData(stars->number, std::move(entries), level->number);
}

eng::nrbf::Graph readGraph(std::string_view bytes) {
  try {
    return eng::nrbf::read(bytes);
  } catch (const eng::nrbf::ReadError& error) {
    // Gives callers one exception type for a bad file, whether the bytes or the record in them are
    // at fault.
    throw SaveReadError(std::string("The save cannot be read: ") + error.what());
  }
}

}  // namespace

thread_local bool SaveSystem::StarQuantityUpdated = false;
thread_local bool SaveSystem::StarQuantityUpdated2 = false;

const std::string& SaveSystem::path() {
  // Built at the first call and then fixed for the rest of the run.
  static const std::string file = eng::storage::dataDirectory() + "/thescores.fun";
  return file;
}

std::string SaveSystem::Serialize(int32_t stars, const std::optional<std::vector<int32_t>>& scores,
                                  int32_t level) {
  eng::nrbf::Writer out(kRootId);
  out.binaryLibrary(kLibraryId, kLibraryName);
  out.classWithMembersAndTypes(kRootId, kClassName, kMembers, kLibraryId);
  out.int32(stars);
  // The slot holds only a reference; the array follows the record. Stars 7, scores 30 20 10 and
  // level 1 give: 7, reference to 3, 1, then array 3 with its three numbers.
  if (scores)
    out.memberReference(kScoresId);
  else
    out.objectNull();
  out.int32(level);
  // Must hang on the same condition as the reference above, or that reference would point at
  // nothing.
  if (scores) out.arraySingleInt32(kScoresId, *scores);
  return out.finish();
}

PlayerData SaveSystem::Deserialize(std::string_view bytes) {
  return toPlayerData(readGraph(bytes));
}

void SaveSystem::SavePlayer(int32_t stars, const std::optional<std::vector<int32_t>>& scores,
                            int32_t level) {
  eng::storage::WriteOutcome outcome =
      eng::storage::writeFileAtomic(path(), Serialize(stars, scores, level));
  using Failure = eng::storage::WriteOutcome::Failure;
  if (outcome.failure == Failure::Create) throw SaveWriteError(outcome.message);
  if (outcome.failure == Failure::Write) {
    eng::logError(outcome.message);
    throw SaveWriteError(outcome.message);
  }
  // In the browser the file is only saved once the page has stored it, which it says later: a
  // store that fails must not be reported, nor shown in the star labels, as a save.
  eng::storage::whenKept(
      [] {
        // Without storage the record lives in memory for the visit: the star labels show it, but
        // it is not called saved.
        if (const std::string& gone = eng::storage::notLasting(); !gone.empty())
          eng::logError("The save lasts only until the page closes: " + gone);
        else
          eng::log("File saved successfully");
        StarQuantityUpdated = true;
        StarQuantityUpdated2 = true;
      },
      [](const std::string& reason) { eng::logError("The save was not stored: " + reason); });
}

void SaveSystem::whenSaveSettles(std::function<void(bool kept, const std::string& why)> told) {
  auto shared = std::make_shared<std::function<void(bool, const std::string&)>>(std::move(told));
  eng::storage::whenKept(
      [shared] {
        const std::string& gone = eng::storage::notLasting();
        (*shared)(gone.empty(), gone);
      },
      [shared](const std::string& reason) { (*shared)(false, reason); });
}

namespace {
thread_local bool damageNoticeDue = false;
}  // namespace

std::optional<PlayerData> SaveSystem::LoadPlayer() {
  const std::string& file = path();
  eng::storage::ReadOutcome read = eng::storage::readFile(file);
  if (read.failure == eng::storage::ReadOutcome::Failure::Missing) {
    eng::logError("Save file not found in " + file);
    return std::nullopt;
  }
  if (!read.ok()) throw SaveReadError(read.message);
  std::optional<PlayerData> record;
  try {
    eng::nrbf::Graph graph = readGraph(read.bytes);
    eng::log("Datos recuperados");
    record = toPlayerData(graph);
  } catch (const SaveReadError& damaged) {
    // A save that cannot be read would refuse every later run, purchase and chest reward for
    // good. Its bytes are kept aside instead and the name freed, so the next save starts a new
    // file; without a copy (a full disk) nothing is written over it and the failure stands.
    eng::storage::SetAsideOutcome kept = eng::storage::setAside(file, read.bytes, read.mode);
    if (!kept.ok())
      throw SaveReadError(std::string(damaged.what()) + "; it could not be kept aside (" +
                          kept.message + ")");
    ::unlink(file.c_str());
    eng::logError("The save file " + file + " is damaged (" + damaged.what() + "); it is kept as " +
                  kept.copy + " and the next save starts a new one");
    damageNoticeDue = true;
    return std::nullopt;
  }
  return record;
}

bool SaveSystem::takeDamageNotice() {
  return std::exchange(damageNoticeDue, false);
}

std::optional<PlayerData> SaveSystem::LoadPlayerFrom(const std::string& file) {
  eng::storage::ReadOutcome read = eng::storage::readFile(file);
  if (read.failure == eng::storage::ReadOutcome::Failure::Missing) {
    eng::logError("Save file not found in " + file);
    return std::nullopt;
  }
  // Missing has returned already, so an empty optional means no file and never a damaged one.
  if (!read.ok()) throw SaveReadError(read.message);
  eng::nrbf::Graph graph = readGraph(read.bytes);
  eng::log("Datos recuperados");
  return toPlayerData(graph);
}

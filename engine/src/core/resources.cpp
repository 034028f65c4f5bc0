/*
 * Keeps named assets in one table per thread, so entries added on one thread are not found from
 * another, and hands out shared ownership, so removing a name leaves the asset alive for whoever
 * still holds it.
 */
#include "eng/resources.h"

namespace eng {

Prefab::Prefab(std::string name) : root_(std::make_unique<GameObject>(name)) {
  setAssetName(std::move(name));
}

std::map<std::string, std::shared_ptr<Asset>, std::less<>>& Resources::table() {
  thread_local std::map<std::string, std::shared_ptr<Asset>, std::less<>> t;
  return t;
}

void Resources::add(std::string name, std::shared_ptr<Asset> asset) {
  // Must run before the next line moves name away; an asset that already has a name keeps it, even
  // if its key differs.
  if (asset && asset->assetName().empty()) asset->setAssetName(name);
  table()[std::move(name)] = std::move(asset);
}

std::shared_ptr<Prefab> Resources::addPrefab(std::string name) {
  auto p = std::make_shared<Prefab>(name);
  add(std::move(name), p);
  return p;
}

std::shared_ptr<Asset> Resources::loadAny(std::string_view name) {
  auto& t = table();
  auto it = t.find(name);
  return it == t.end() ? nullptr : it->second;
}

bool Resources::contains(std::string_view name) {
  return table().find(name) != table().end();
}
std::vector<std::string> Resources::names() {
  std::vector<std::string> out;
  for (const auto& [name, asset] : table()) out.push_back(name);
  return out;
}

void Resources::remove(std::string_view name) {
  auto it = table().find(name);
  if (it != table().end()) table().erase(it);
}
void Resources::clear() {
  table().clear();
}

}  // namespace eng

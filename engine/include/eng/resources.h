#pragma once
// The name-keyed resource loader: templates, materials, sprites, clips. A resource asked for under
// the wrong kind loads as none.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "eng/game_object.h"

namespace eng {

class Asset {
 public:
  virtual ~Asset() = default;
  const std::string& assetName() const { return assetName_; }
  void setAssetName(std::string n) { assetName_ = std::move(n); }

 private:
  std::string assetName_;
};

// A template object, held outside every scene. Its components never run; copies of it do.
class Prefab final : public Asset {
 public:
  explicit Prefab(std::string name);
  GameObject& root() { return *root_; }
  const GameObject& root() const { return *root_; }

 private:
  std::unique_ptr<GameObject> root_;
};

class Resources {
 public:
  static void add(std::string name, std::shared_ptr<Asset> asset);
  // Creates, registers and returns an empty template of that name.
  static std::shared_ptr<Prefab> addPrefab(std::string name);
  template <class T>
  static std::shared_ptr<T> load(std::string_view name) {
    return std::dynamic_pointer_cast<T>(loadAny(name));
  }
  static std::shared_ptr<Asset> loadAny(std::string_view name);
  static bool contains(std::string_view name);
  // Every registered name, in order.
  static std::vector<std::string> names();
  static void remove(std::string_view name);
  static void clear();

 private:
  static std::map<std::string, std::shared_ptr<Asset>, std::less<>>& table();
};

}  // namespace eng

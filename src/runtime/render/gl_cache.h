// GPU copies of CPU assets (meshes, textures), made when first drawn and made again only when the asset's
// Version() moves on. Chunk meshes are replaced or rebuilt all the time, so this is what keeps a frame from
// uploading the whole world.
//
// Entries are keyed by the asset's address and hold a weak reference to it: an asset that is gone, or a new
// one that happens to reuse a freed address, is never mistaken for the old one. Sweep() frees the copies of
// assets nobody holds any more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

namespace rt {

template <class Asset, class GpuCopy>
class GlCache {
 public:
  // The GPU copy of `asset`, uploaded now if it is new or has changed since the last upload.
  const GpuCopy& Get(const std::shared_ptr<Asset>& asset) {
    Entry& entry = entries_[asset.get()];
    const bool sameAsset = !entry.owner.expired() && entry.owner.lock() == asset;
    if (!sameAsset || !entry.copy) Reset(entry, asset);
    if (entry.version != asset->Version()) Upload(entry, *asset);
    return *entry.copy;
  }

  // Frees the copies whose assets are gone.
  void Sweep() {
    std::erase_if(entries_, [](const auto& item) { return item.second.owner.expired(); });
  }

  std::size_t size() const { return entries_.size(); }
  // How many uploads happened since the cache was made: what tests and benchmarks watch.
  std::uint64_t uploads() const { return uploads_; }

 private:
  struct Entry {
    std::weak_ptr<Asset> owner;
    std::uint64_t version = 0;
    std::unique_ptr<GpuCopy> copy;
  };

  void Reset(Entry& entry, const std::shared_ptr<Asset>& asset) {
    entry.owner = asset;
    entry.copy = std::make_unique<GpuCopy>();
    Upload(entry, *asset);
  }

  void Upload(Entry& entry, const Asset& asset) {
    entry.copy->Upload(asset);
    entry.version = asset.Version();
    ++uploads_;
  }

  std::unordered_map<const Asset*, Entry> entries_;
  std::uint64_t uploads_ = 0;
};

}  // namespace rt

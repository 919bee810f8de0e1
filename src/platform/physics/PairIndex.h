#pragma once
// Internal to the physics module: the slot of each contact pair by its
// colliders' key, in one flat table (open addressing, linear probing). Only a
// pair met on a manifold that does not know it yet is looked up here; once
// reserved, adding and removing keys allocates nothing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class PairIndex {
public:
    static constexpr int kNone = -1;

    // The slot stored under `key` (never 0), or kNone.
    int Find(uint64_t key) const {
        if (entries_.empty()) return kNone;
        for (size_t i = Home(key);; i = (i + 1) & mask_) {
            const Entry& e = entries_[i];
            if (e.key == key) return e.slot;
            if (e.key == 0) return kNone;
        }
    }
    // `key` must not be stored yet.
    void Insert(uint64_t key, int slot) {
        if ((size_ + 1) * 2 > entries_.size()) Rehash(std::max<size_t>(16, entries_.size() * 2));
        size_t i = Home(key);
        while (entries_[i].key != 0) i = (i + 1) & mask_;
        entries_[i] = {key, slot};
        ++size_;
    }
    void Erase(uint64_t key) {
        if (entries_.empty()) return;
        size_t hole = Home(key);
        while (entries_[hole].key != key) {
            if (entries_[hole].key == 0) return;
            hole = (hole + 1) & mask_;
        }
        // Later keys of the run move back into the hole when it lies between
        // their home and where they sit, so no probe ever stops early.
        for (size_t j = (hole + 1) & mask_; entries_[j].key != 0; j = (j + 1) & mask_) {
            const size_t home = Home(entries_[j].key);
            const bool stays = hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
            if (stays) continue;
            entries_[hole] = entries_[j];
            hole = j;
        }
        entries_[hole] = {};
        --size_;
    }
    // Room for `count` keys without growing.
    void Reserve(size_t count) {
        size_t capacity = 16;
        while (capacity < count * 2) capacity *= 2;
        if (capacity > entries_.size()) Rehash(capacity);
    }
    size_t size() const { return size_; }

private:
    struct Entry {
        uint64_t key = 0;
        int slot = kNone;
    };
    size_t Home(uint64_t key) const { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_); }
    void Rehash(size_t capacity) {
        std::vector<Entry> old;
        old.swap(entries_);
        entries_.assign(capacity, Entry{});
        mask_ = capacity - 1;
        shift_ = 64;
        for (size_t c = capacity; c > 1; c >>= 1) --shift_;
        size_ = 0;
        for (const Entry& e : old)
            if (e.key != 0) Insert(e.key, e.slot);
    }

    std::vector<Entry> entries_;
    size_t mask_ = 0;
    int shift_ = 64;
    size_t size_ = 0;
};

}  // namespace engine

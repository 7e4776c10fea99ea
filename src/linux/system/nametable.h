// A compact list of names: all bytes in one buffer, one offset per name.
// A folder of a million files costs the names plus four bytes each.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sys {

class NameTable {
  public:
    void add(std::string_view name) {
        offsets_.push_back(static_cast<std::uint32_t>(bytes_.size()));
        bytes_.append(name);
        bytes_.push_back('\0');
    }
    std::size_t size() const { return offsets_.size(); }
    bool empty() const { return offsets_.empty(); }
    std::string_view operator[](std::size_t i) const {
        const std::uint32_t begin = offsets_[i];
        const std::uint32_t end =
            i + 1 < offsets_.size() ? offsets_[i + 1] : static_cast<std::uint32_t>(bytes_.size());
        return std::string_view(bytes_.data() + begin, end - begin - 1);
    }
    void clear() {
        bytes_.clear();
        offsets_.clear();
    }
    void reserve(std::size_t names, std::size_t bytes) {
        offsets_.reserve(names);
        bytes_.reserve(bytes);
    }
    void shrink_to_fit() {
        offsets_.shrink_to_fit();
        bytes_.shrink_to_fit();
    }
    // Bytes held beyond the names themselves (and their terminators).
    std::size_t overheadBytes() const {
        return offsets_.capacity() * sizeof(std::uint32_t) + (bytes_.capacity() - bytes_.size());
    }
    std::size_t nameBytes() const { return bytes_.size(); }

  private:
    std::string bytes_;
    std::vector<std::uint32_t> offsets_;
};

}  // namespace sys

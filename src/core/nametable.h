// SPDX-License-Identifier: MIT
// A compact list of names: all bytes in one buffer, each name ended by a NUL, and one offset per
// name. A folder of a million files costs the names plus five bytes each. Both buffers grow with
// realloc, which moves large blocks by remapping them rather than copying, so filling the table
// never holds two copies of it. Sorting reorders the offsets only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

namespace core {

class NameTable {
  public:
    NameTable() = default;
    NameTable(const NameTable& other) { *this = other; }
    NameTable& operator=(const NameTable& other) {
        if (this != &other) {
            clear();
            reserve(other.count_, other.used_);
            if (other.count_ != 0)
                std::memcpy(offsets_, other.offsets_, other.count_ * sizeof(std::uint32_t));
            if (other.used_ != 0)
                std::memcpy(bytes_, other.bytes_, other.used_);
            count_ = other.count_;
            used_ = other.used_;
        }
        return *this;
    }
    NameTable(NameTable&& other) noexcept { swap(other); }
    NameTable& operator=(NameTable&& other) noexcept {
        NameTable gone(std::move(other));
        swap(gone);
        return *this;
    }
    ~NameTable() {
        std::free(bytes_);
        std::free(offsets_);
    }

    void add(std::string_view name) {
        if (count_ == offsetCap_)
            growOffsets(offsetCap_ ? offsetCap_ * 2 : 64);
        if (name.size() >= byteCap_ - used_)  // no room for the name and its NUL
            growBytes(std::max(byteCap_ * 2, used_ + name.size() + 1024));
        // NOLINTNEXTLINE(clang-analyzer-core.NullDereference): offsetCap_ * 2 cannot wrap to 0
        offsets_[count_++] = static_cast<std::uint32_t>(used_);
        std::memcpy(bytes_ + used_, name.data(), name.size());
        used_ += name.size();
        bytes_[used_++] = '\0';
    }
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    std::string_view operator[](std::size_t i) const {
        const char* p = bytes_ + offsets_[i];
        return std::string_view(p, std::strlen(p));
    }
    // The name as a NUL-terminated string.
    const char* c_str(std::size_t i) const { return bytes_ + offsets_[i]; }

    void clear() {
        count_ = 0;
        used_ = 0;
    }
    void reserve(std::size_t names, std::size_t bytes) {
        if (names > offsetCap_)
            growOffsets(names);
        if (bytes > byteCap_)
            growBytes(bytes);
    }
    void shrink_to_fit() {
        if (count_ < offsetCap_)
            growOffsets(count_);
        if (used_ < byteCap_)
            growBytes(used_);
    }
    // Puts the names in the order of `less`, which compares two NUL-terminated names.
    template <class Less>
    void sort(Less less) {
        const char* base = bytes_;
        std::sort(offsets_, offsets_ + count_,
                  [&](std::uint32_t a, std::uint32_t b) { return less(base + a, base + b); });
    }
    // The same over the names at [from, to), and merging the ordered [from, mid) and [mid, to).
    template <class Less>
    void sortRange(std::size_t from, std::size_t to, Less less) {
        const char* base = bytes_;
        std::sort(offsets_ + from, offsets_ + to,
                  [&](std::uint32_t a, std::uint32_t b) { return less(base + a, base + b); });
    }
    template <class Less>
    void mergeRanges(std::size_t from, std::size_t mid, std::size_t to, Less less) {
        const char* base = bytes_;
        std::inplace_merge(
            offsets_ + from, offsets_ + mid, offsets_ + to,
            [&](std::uint32_t a, std::uint32_t b) { return less(base + a, base + b); });
    }
    // The raw layout, for a sort that computes the order itself: the bytes, the offset of
    // each name in them, and the offsets to be rewritten in a new order.
    const char* data() const { return bytes_; }
    std::uint32_t offset(std::size_t i) const { return offsets_[i]; }
    std::uint32_t* order() { return offsets_; }
    // Bytes held beyond the names themselves (and their terminators).
    std::size_t overheadBytes() const {
        return offsetCap_ * sizeof(std::uint32_t) + (byteCap_ - used_);
    }
    std::size_t nameBytes() const { return used_; }

    void swap(NameTable& other) noexcept {
        std::swap(bytes_, other.bytes_);
        std::swap(offsets_, other.offsets_);
        std::swap(used_, other.used_);
        std::swap(byteCap_, other.byteCap_);
        std::swap(count_, other.count_);
        std::swap(offsetCap_, other.offsetCap_);
    }

  private:
    void growBytes(std::size_t cap) {
        if (cap == 0) {
            std::free(bytes_);
            bytes_ = nullptr;
        } else {
            void* p = std::realloc(bytes_, cap);
            if (!p)
                throw std::bad_alloc();
            bytes_ = static_cast<char*>(p);
        }
        byteCap_ = cap;
    }
    void growOffsets(std::size_t cap) {
        if (cap == 0) {
            std::free(offsets_);
            offsets_ = nullptr;
        } else {
            void* p = std::realloc(offsets_, cap * sizeof(std::uint32_t));
            if (!p)
                throw std::bad_alloc();
            offsets_ = static_cast<std::uint32_t*>(p);
        }
        offsetCap_ = cap;
    }

    char* bytes_ = nullptr;
    std::uint32_t* offsets_ = nullptr;
    std::size_t used_ = 0;
    std::size_t byteCap_ = 0;
    std::size_t count_ = 0;
    std::size_t offsetCap_ = 0;
};

}  // namespace core

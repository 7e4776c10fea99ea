// What the Win32 components decide apart from their windows: the application title, the text
// of an error box, the typed-prefix search, and the folder list's entries for Windows paths.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "path.h"

namespace win {

// The file name of a path cut at its first ".", the first character kept, the rest lower-cased
// by the user locale ("C:\x\LAUNCH.EXE" gives "Launch").
std::string applicationTitle(std::string_view executablePath);

// A "." is appended when the text is not empty and its last character's code is above ".".
std::string errorBoxText(const std::string& message);

// UTF-8 to code points and back.
std::u32string codePoints(std::string_view utf8);
std::string utf8Of(std::u32string_view text);

// Whether `text` begins with `prefix`, without regard to case (the user locale's lower case).
bool startsWithCaseless(std::string_view text, std::u32string_view prefix);

constexpr char32_t kBackspace = 0x08;
constexpr char32_t kTab = 0x09;
constexpr char32_t kEnter = 0x0D;
constexpr char32_t kEscape = 0x1B;

struct SearchResult {
    std::optional<std::size_t> select;
    bool consumed = false;
};

// The typed prefix of a list: 500 ms or more after the previous character it starts afresh.
class PrefixSearch {
  public:
    static constexpr std::int64_t kResetMs = 500;
    // List rule: Backspace removes the last character, any other is appended; an empty prefix
    // selects the first entry, otherwise the first entry that begins with the prefix (none: the
    // selection stays). The character is consumed after a search with a non-empty prefix,
    // except Backspace, Enter and Esc.
    SearchResult typeInList(char32_t ch, std::int64_t ms, const std::vector<std::string>& texts);
    // Drop-down rule: Backspace removes the last character and is consumed, selecting nothing;
    // Tab and Esc go on. Any other character selects the first entry that begins with the
    // prefix and the character, which then grows the prefix and is consumed; when none does,
    // the prefix stays and the character goes on.
    SearchResult typeInDropDown(char32_t ch, std::int64_t ms,
                                const std::vector<std::string>& texts);
    const std::u32string& prefix() const { return prefix_; }

  private:
    void startTyping(std::int64_t ms);
    std::u32string prefix_;
    std::optional<std::int64_t> last_;
};

// The drive part of a Windows path: "C:" or "\\server\share"; empty when it has none.
std::string drivePart(std::string_view path);

enum class Role { Path, Current, Subfolder };

// The folder list's entries for a Windows folder: the path from the drive (or share) root down
// to the folder, then its subfolders in the order given.
class FolderEntries {
  public:
    FolderEntries() = default;
    FolderEntries(const sys::Path& current, std::vector<std::string> subfolders);
    std::size_t size() const { return path_.size() + subfolders_.size(); }
    Role role(std::size_t i) const;
    const std::string& text(std::size_t i) const;
    int indent(std::size_t i) const;
    // The entry highlighted after a rebuild: the current entry, else the last path entry.
    std::size_t currentIndex() const { return path_.size() - 1; }
    sys::Path pathOf(std::size_t i) const;

  private:
    sys::Path current_;
    std::vector<std::string> path_;
    bool hasCurrent_ = false;
    std::vector<std::string> subfolders_;
    int subfolderIndent_ = 0;
};

// Whether two paths name the same folder: without regard to case unless case-sensitive.
bool sameFolder(std::string_view a, std::string_view b, bool caseSensitive);

// Of neighbouring names that are equal without regard to case, keeps the first (the names come
// sorted without regard to case, so twins are neighbours).
std::vector<std::string> withoutCaseTwins(std::vector<std::string> names);

inline int scaleValue(int v, int measured, int designed) {
    const long long n = static_cast<long long>(v) * measured;
    return static_cast<int>((2 * n + (n >= 0 ? designed : -designed)) / (2 * designed));
}

}  // namespace win

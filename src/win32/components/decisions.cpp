/*
 * Holds the text and path rules that work without a window: UTF-8 conversion, caseless comparison,
 * typed-prefix search and the entries of a folder list. Caseless comparisons decode to code points
 * and lower-case them one by one, so the search and the folder names share one idea of equality.
 * PrefixSearch keeps its prefix and the time of the last character between calls, while the caller
 * supplies the clock and the texts. FolderEntries splits the path once, on construction; its
 * queries then go by index, path entries first and subfolders after them.
 */
#include "decisions.h"

#include <algorithm>

#include "collation.h"
#include "text.h"

namespace win {

std::u32string codePoints(std::string_view s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const int n = b < 0x80         ? 1
                      : (b >> 5) == 6  ? 2
                      : (b >> 4) == 14 ? 3
                      : (b >> 3) == 30 ? 4
                                       : 0;
        // A byte that cannot lead a sequence, or whose sequence would run past the end, becomes
        // U+FFFD, and decoding goes on at the next byte.
        if (n == 0 || i + static_cast<std::size_t>(n) > s.size()) {
            out += U'\uFFFD';
            ++i;
            continue;
        }
        // The mask strips the length bits of the lead byte: for C3 A9, n is 2, C3 & 1F is 3, and
        // (3 << 6) | 29 gives E9.
        char32_t c = n == 1 ? b : b & (0x7F >> n);
        for (int k = 1; k < n; ++k)
            c = (c << 6) | (static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0x3F);
        out += c;
        i += static_cast<std::size_t>(n);
    }
    return out;
}

std::string utf8Of(std::u32string_view text) {
    std::string out;
    for (const char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string applicationTitle(std::string_view executablePath) {
    const std::size_t slash = executablePath.find_last_of("\\/");
    std::string_view name =
        slash == std::string_view::npos ? executablePath : executablePath.substr(slash + 1);
    // The cut is at the first dot, so "my.tool.exe" gives "my"; without a dot the whole name
    // stays.
    name = name.substr(0, name.find('.'));
    std::u32string text = codePoints(name);
    for (std::size_t i = 1; i < text.size(); ++i) text[i] = sys::lowerChar(text[i]);
    return utf8Of(text);
}

std::string errorBoxText(const std::string& message) {
    // The unsigned cast puts the bytes of non-ASCII characters above "." too. "Done!" stays as it
    // is, while "Why?" becomes "Why?.".
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + ".";
    return message;
}

// Lengths are compared in code points, not bytes. An empty prefix matches every text.
bool startsWithCaseless(std::string_view text, std::u32string_view prefix) {
    const std::u32string t = codePoints(text);
    if (t.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (sys::lowerChar(t[i]) != sys::lowerChar(prefix[i]))
            return false;
    return true;
}

namespace {

std::optional<std::size_t> firstMatch(std::u32string_view prefix,
                                      const std::vector<std::string>& texts) {
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (startsWithCaseless(texts[i], prefix))
            return i;
    return std::nullopt;
}

}  // namespace

// The pause is measured from the latest character, not the first: typing at 0, 400 and 800 ms
// keeps one prefix, and the next character at 1300 ms starts afresh.
void PrefixSearch::startTyping(std::int64_t ms) {
    if (last_ && ms - *last_ >= kResetMs)
        prefix_.clear();
    last_ = ms;
}

SearchResult PrefixSearch::typeInList(char32_t ch, std::int64_t ms,
                                      const std::vector<std::string>& texts) {
    startTyping(ms);
    if (ch == kBackspace) {
        if (!prefix_.empty())
            prefix_.pop_back();
    } else {
        // Enter and Esc are appended as well; only the consumed flag below sets them apart.
        prefix_ += ch;
    }
    SearchResult result;
    if (prefix_.empty()) {
        if (!texts.empty())
            result.select = 0;
        return result;
    }
    result.select = firstMatch(prefix_, texts);
    result.consumed = ch != kBackspace && ch != kEnter && ch != kEscape;
    return result;
}

SearchResult PrefixSearch::typeInDropDown(char32_t ch, std::int64_t ms,
                                          const std::vector<std::string>& texts) {
    startTyping(ms);
    SearchResult result;
    if (ch == kBackspace) {
        if (!prefix_.empty())
            prefix_.pop_back();
        result.consumed = true;
        return result;
    }
    if (ch == kTab || ch == kEscape)
        return result;
    // The longer prefix is tried on a copy. With "Alpha" listed and "a" typed, "x" finds nothing
    // and leaves "a", so a following "l" still searches for "al".
    std::u32string wanted = prefix_ + ch;
    result.select = firstMatch(wanted, texts);
    if (result.select) {
        prefix_ = std::move(wanted);
        result.consumed = true;
    }
    return result;
}

std::string drivePart(std::string_view path) {
    if (path.size() >= 2 && path[1] == ':')
        return std::string(path.substr(0, 2));
    // "\\srv\data\x" gives "\\srv\data"; a path with only a server, or ending at the share, is
    // returned whole.
    if (path.substr(0, 2) == "\\\\") {
        const std::size_t server = path.find('\\', 2);
        if (server == std::string_view::npos)
            return std::string(path);
        const std::size_t share = path.find('\\', server + 1);
        return std::string(path.substr(0, share));
    }
    return {};
}

// For "C:\a\b" the path entries are "C:\", "a" and "b". A trailing backslash adds no entry.
FolderEntries::FolderEntries(const sys::Path& current, std::vector<std::string> subfolders)
    : current_(current), subfolders_(std::move(subfolders)) {
    const std::string drive = drivePart(current);
    path_.push_back(drive + "\\");
    std::string_view rest = std::string_view(current).substr(drive.size());
    while (!rest.empty() && rest.front() == '\\') rest.remove_prefix(1);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\\');
        path_.emplace_back(rest.substr(0, end));
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    // At a drive root the root entry is the current entry; a share root stands alone.
    hasCurrent_ = path_.size() > 1 || drive.size() == 2;
    // Counts the backslashes of the whole path: "C:\a\b" gives 3, one deeper than "b" at 2.
    subfolderIndent_ = static_cast<int>(std::count(current.begin(), current.end(), '\\')) + 1;
}

Role FolderEntries::role(std::size_t i) const {
    if (i >= path_.size())
        return Role::Subfolder;
    return hasCurrent_ && i + 1 == path_.size() ? Role::Current : Role::Path;
}

// The index must be below size(); it is not checked.
const std::string& FolderEntries::text(std::size_t i) const {
    return i < path_.size() ? path_[i] : subfolders_[i - path_.size()];
}

int FolderEntries::indent(std::size_t i) const {
    return i < path_.size() ? static_cast<int>(i) : subfolderIndent_;
}

sys::Path FolderEntries::pathOf(std::size_t i) const {
    if (i >= path_.size())
        return sys::joinPath(current_, subfolders_[i - path_.size()]);
    // Tested before the root case, so at a drive root the folder comes back exactly as it was
    // given.
    if (role(i) == Role::Current)
        return current_;
    const std::string drive = drivePart(current_);
    if (i == 0)
        return drive + "\\";
    // Cut just before the (i+1)-th backslash after the drive part.
    const std::string_view rest = std::string_view(current_).substr(drive.size());
    // For "C:\a\b\c" and i = 1, the second backslash of "\a\b\c" is at k = 2, which gives "C:\a".
    std::size_t seen = 0;
    for (std::size_t k = 0; k < rest.size(); ++k)
        if (rest[k] == '\\' && ++seen == i + 1)
            return drive + std::string(rest.substr(0, k));
    return current_;
}

// Compares spelling only: "C:\a" and "C:\a\" count as different folders.
bool sameFolder(std::string_view a, std::string_view b, bool caseSensitive) {
    if (caseSensitive)
        return a == b;
    const std::u32string x = codePoints(a), y = codePoints(b);
    if (x.size() != y.size())
        return false;
    for (std::size_t i = 0; i < x.size(); ++i)
        if (sys::lowerChar(x[i]) != sys::lowerChar(y[i]))
            return false;
    return true;
}

// Each name is compared with the last one kept, since names already kept have been moved out of
// the input. "Docs", "docs", "Src" gives "Docs", "Src".
std::vector<std::string> withoutCaseTwins(std::vector<std::string> names) {
    std::vector<std::string> kept;
    kept.reserve(names.size());
    for (std::string& name : names)
        if (kept.empty() || !sameFolder(kept.back(), name, false))
            kept.push_back(std::move(name));
    return kept;
}

}  // namespace win

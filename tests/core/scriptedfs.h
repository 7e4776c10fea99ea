// SPDX-License-Identifier: MIT
// A file system of the tests' own for the browsing engine: a tree of folders in memory, a
// process folder, volumes, and faults scripted per folder: fail with a code, stall (the timeout
// a platform gives for a volume that does not answer), run out of memory while reading. Folders
// and files can be changed underneath between calls. Every entering is logged.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "core/filerules.h"
#include "core/filesystem.h"
#include "rules.h"

namespace coretest {

constexpr int kNotFound = 2;
constexpr int kNotReady = 21;
constexpr int kTimedOut = 121;

class ScriptedFs final : public core::FileSystem {
  public:
    enum class Fault { None, Fail, Stall, OutOfMemory };

    struct Folder {
        std::vector<std::string> files;    // in list order
        std::vector<std::string> folders;  // in list order
        core::CaseFlags flags;
    };

    explicit ScriptedFs(std::string start = "/") : process(std::move(start)) {}

    // The tree: every folder named by its full path; parents are made as needed.
    void addFolder(const std::string& path, std::vector<std::string> files = {}) {
        for (std::string p = path; p != "/"; p = core::parentOf(p, core::PathStyle::Posix)) {
            const std::string parent = core::parentOf(p, core::PathStyle::Posix);
            auto& subs = tree[parent].folders;
            const std::string name = p.substr(p.rfind('/') + 1);
            if (std::find(subs.begin(), subs.end(), name) == subs.end()) {
                subs.push_back(name);
                std::sort(subs.begin(), subs.end());
            }
            tree[p];
        }
        tree[path].files = std::move(files);
    }
    // Takes a folder and everything below it away (underneath the program).
    void removeFolder(const std::string& path) {
        for (auto it = tree.begin(); it != tree.end();)
            it = it->first == path || it->first.rfind(path + "/", 0) == 0 ? tree.erase(it)
                                                                          : std::next(it);
        auto& subs = tree[core::parentOf(path, core::PathStyle::Posix)].folders;
        subs.erase(std::remove(subs.begin(), subs.end(), path.substr(path.rfind('/') + 1)),
                   subs.end());
    }
    void addVolume(const std::string& root, const std::string& label = {}) {
        addFolder(root);
        core::Volume v;
        v.root = root;
        v.text = root + ": [" + label + "]";
        v.typed = {v.text};
        vols.push_back(v);
    }
    // A fault for a folder and everything below it.
    void fault(const std::string& below, Fault f, int code = kNotReady) {
        faults[below] = {f, code};
    }
    void heal(const std::string& below) { faults.erase(below); }

    core::PathStyle style() const override { return core::PathStyle::Posix; }
    const core::TextRules& rules() const override { return coretest::rules(); }
    const core::TextRules& nameRules() const override { return coretest::rules(); }
    std::string currentFolder() override { return process; }

    core::FolderRead enter(const std::string& folder, const core::ReadRequest& request) override {
        ++calls;
        const auto f = faultOf(folder);
        if (f.first == Fault::Stall)
            throw core::FileError(kTimedOut, core::ErrorMeaning::Other, true);
        if (f.first == Fault::OutOfMemory)
            throw std::bad_alloc();
        if (f.first == Fault::Fail)
            throw core::FileError(f.second, core::meaningOfWindowsCode(f.second));
        const auto it = tree.find(folder);
        if (it == tree.end())
            throw core::FileError(kNotFound, core::ErrorMeaning::FileNotFound);
        core::FolderRead read;
        read.folder = folder;
        read.caseFlags = it->second.flags;
        if (request.files)
            for (const std::string& name : it->second.files)
                if (core::matchesMask(name, request.mask))
                    read.files.add(name);
        if (request.folders)
            for (const std::string& name : it->second.folders) read.folders.add(name);
        if (whileReading)
            whileReading(folder);
        // Entered last, by steps that cannot fail.
        std::string now = folder, logged = folder;
        entered.reserve(entered.size() + 1);
        entered.push_back(std::move(logged));
        process.swap(now);
        return read;
    }
    core::FolderRead enterVolume(const core::Volume& volume, const std::string& folder,
                                 const core::ReadRequest& request) override {
        if (gone.count(volume.root))
            throw core::FileError(kNotReady, core::ErrorMeaning::Other);
        return enter(folder, request);
    }
    std::vector<core::Volume> volumes() override { return vols; }
    void open(const core::OpenRequest& request) override {
        opened.push_back(request.file);
        requests.push_back(request);
    }

    std::map<std::string, Folder> tree;
    std::vector<core::Volume> vols;
    std::set<std::string> gone;  // volumes no longer there
    std::string process;         // the process's current folder
    std::vector<std::string> entered;
    std::vector<std::string> opened;
    std::vector<core::OpenRequest> requests;
    int calls = 0;
    // Runs in the middle of every read: a slow listing during which things change underneath.
    std::function<void(const std::string&)> whileReading;

  private:
    std::pair<Fault, int> faultOf(const std::string& folder) const {
        for (const auto& [below, f] : faults)
            if (core::holdsPath(below, folder, core::PathStyle::Posix))
                return f;
        return {Fault::None, 0};
    }
    std::map<std::string, std::pair<Fault, int>> faults;
};

}  // namespace coretest

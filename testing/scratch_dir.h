// A fresh temporary folder made the current directory for one test, removed
// with everything in it afterwards.
#pragma once

#include <string>

struct ScratchDirectory {
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    // Writes `contents` to `name` inside the folder.
    void writeFile(const std::string& name, const std::string& contents) const;
    // The contents of `name`, or "<missing>".
    std::string readFile(const std::string& name) const;

    std::string path;
    std::string previous;
};

#include "drives/image_tools.h"

#include <cerrno>

#include "drives/image_system.h"
#include "store/dos.h"

const char* const MtoolsPackage = "mtools";

namespace {

constexpr const char* ConfigName = "mtoolsrc";
constexpr const char* ImageLink = "image";

// The environment of every mtools run: only our configuration's drive
// counts, no check of the volume's geometry against a floppy's, no long
// names made, short names shown as they stand.
std::vector<std::string> toolEnvironment(const VolumeTools& tools) {
    return {"MTOOLSRC=" + tools.folder + "/" + ConfigName, "MTOOLS_SKIP_CHECK=1", "MTOOLS_NO_VFAT=1",
            "MTOOLS_LOWER_CASE=0", "MTOOLS_FAT_COMPATIBILITY=1", "LC_ALL=C"};
}

std::string onVolume(const std::string& path, const std::string& name = "") {
    std::string whole = "o:/" + path;
    if (!name.empty()) whole += (path.empty() ? "" : "/") + name;
    return whole;
}

// What a tool said, as one line: its lines joined, the last blank ones left out.
std::string said(const std::string& output) {
    std::string line;
    for (char c : output) line += c == '\n' ? ' ' : c;
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

int run(const VolumeTools& tools, const std::vector<std::string>& arguments, std::string& output) {
    int status = runProgram(arguments, toolEnvironment(tools), tools.folder, output);
    if (status < 0) output = "起動できません";
    return status;
}

bool ascii(const std::string& text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80 || static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}

}  // namespace

int16_t prepareVolumeTools(const VolumeTools& tools) {
    DosServices& dos = dosServices();
    // The image is reached through a link of ours, so that its name needs
    // no quoting in the configuration.
    std::string link = tools.folder + "/" + ImageLink;
    std::string config = tools.folder + "/" + ConfigName;
    dos.removeFile(link.c_str());
    if (pointLink(link, tools.image) != 0) return -1;
    std::string text = "drive o: file=\"" + std::string(ImageLink) + "\" offset=" + std::to_string(tools.offset) + "\n";
    dos.removeFile(config.c_str());
    int16_t handle = dos.createNewFile(config.c_str(), 0600);
    if (handle == NoHandle) return -1;
    int32_t put = writeBlock(handle, text.data(), static_cast<uint16_t>(text.size()));
    int16_t closed = closeFile(handle);
    if (put != static_cast<int32_t>(text.size()) || closed != 0) {
        if (put >= 0) errno = ENOSPC;
        return -1;
    }
    return 0;
}

int16_t listVolumeFolder(const VolumeTools& tools, const std::string& path, std::vector<VolumeEntry>& entries,
                         std::string& why) {
    entries.clear();
    std::string output;
    int status = run(tools, {"mdir", "-a", "-f", onVolume(path)}, output);
    if (status != 0) {
        if (output.find("not found") != std::string::npos) return 1;
        why = "mdir: " + said(output);
        return -1;
    }
    // A line of an entry: the name in 8 columns, a blank, the extension in
    // 3, a blank, then "<DIR>" or the size.
    size_t start = 0;
    bool listing = false;
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        std::string line = output.substr(start, end - start);
        start = end + 1;
        if (line.rfind("Directory for ", 0) == 0) {
            listing = true;
            continue;
        }
        if (!listing || line.size() < 14 || line[0] == ' ' || line[8] != ' ' || line[12] != ' ') continue;
        std::string base = line.substr(0, 8), extension = line.substr(9, 3);
        while (!base.empty() && base.back() == ' ') base.pop_back();
        while (!extension.empty() && extension.back() == ' ') extension.pop_back();
        if (base.empty() || base == "." || base == ".." || !ascii(base) || !ascii(extension)) continue;
        VolumeEntry entry;
        entry.name = extension.empty() ? base : base + "." + extension;
        entry.folder = line.compare(13, 5, "<DIR>") == 0;
        entries.push_back(entry);
    }
    return 0;
}

int16_t copyFromVolume(const VolumeTools& tools, const std::string& path, const std::vector<std::string>& names,
                       const std::string& into, std::string& why) {
    for (const std::string& name : names) {
        std::string output;
        if (run(tools, {"mcopy", "-n", "-o", onVolume(path, name), into + "/" + name}, output) != 0) {
            why = "mcopy: " + said(output);
            return -1;
        }
    }
    return 0;
}

int16_t writeIntoVolume(const VolumeTools& tools, const std::string& path, const std::vector<std::string>& names,
                        const std::string& from, const std::vector<std::string>& removed, std::string& why) {
    std::string output;
    if (!names.empty()) {
        std::vector<std::string> arguments = {"mcopy", "-o"};
        for (const std::string& name : names) arguments.push_back(from + "/" + name);
        arguments.push_back(onVolume(path) + (path.empty() ? "" : "/"));
        if (run(tools, arguments, output) != 0) {
            why = "mcopy: " + said(output);
            return -1;
        }
    }
    for (const std::string& name : removed) {
        if (run(tools, {"mdel", onVolume(path, name)}, output) != 0) {
            why = "mdel: " + said(output);
            return -1;
        }
    }
    return 0;
}

// fsck.fat: on the PATH, or in the system's folder of such tools, which a
// user's PATH may leave out.
std::string volumeChecker() {
    if (programOnPath("fsck.fat")) return "fsck.fat";
    for (const char* path : {"/usr/sbin/fsck.fat", "/sbin/fsck.fat"})
        if (dosServices().fileExists(path)) return path;
    return "";
}

bool volumeCheckerThere() { return !volumeChecker().empty(); }

int16_t checkVolume(const std::string& folder, const std::string& volume, std::string& why) {
    std::string output;
    int status = runProgram({volumeChecker(), "-n", volume}, {"LC_ALL=C"}, folder, output);
    if (status == 0) return 0;
    // Its first line is its version; the findings follow.
    size_t first = output.find('\n');
    why = "fsck.fat: " + said(first == std::string::npos ? output : output.substr(first + 1));
    return -1;
}

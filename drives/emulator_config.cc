#include "drives/emulator_config.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "console/message_output.h"
#include "drives/name_forms.h"
#include "store/dos.h"
#include "store/file_fault.h"
#include "store/file_names.h"

namespace {

constexpr uint16_t ReadPiece = 32768;

// The options of the two commands: those that take the next word as their
// value, and those that stand alone. Any other option makes the line
// unreadable: what it would change is not known.
constexpr const char* MountValueOptions[] = {"-t", "-label", "-size", "-freesize", "-usecd", "-o", nullptr};
constexpr const char* MountFlags[] = {"-u", "-ioctl", "-noioctl", "-aspi", "-cd", "-nocachedir", "-ro", "-pr", "-q", nullptr};
constexpr const char* ImageValueOptions[] = {"-t", "-fs", "-size", "-ide", "-o", "-label", nullptr};
constexpr const char* ImageFlags[] = {"-u", "-ro", "-pr", "-q", nullptr};

bool listed(const char* const* list, const std::string& word) {
    for (; *list != nullptr; ++list)
        if (word == *list) return true;
    return false;
}

std::string lowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The words of a command line: blanks between them, a double-quoted part
// one word with its blanks. False when a quote is not closed.
bool splitWords(const std::string& line, std::vector<std::string>& words) {
    words.clear();
    size_t at = 0;
    while (at < line.size()) {
        if (line[at] == ' ' || line[at] == '\t') {
            ++at;
            continue;
        }
        std::string word;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t') {
            if (line[at] == '"') {
                size_t close = line.find('"', at + 1);
                if (close == std::string::npos) return false;
                word.append(line, at + 1, close - at - 1);
                at = close + 1;
            } else {
                word += line[at++];
            }
        }
        words.push_back(word);
    }
    return true;
}

// A drive letter as the commands take it: "c" or "C:".
char letterOf(const std::string& word) {
    if (word.empty() || word.size() > 2 || (word.size() == 2 && word[1] != ':')) return 0;
    char c = word[0];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return c >= 'A' && c <= 'Z' ? c : 0;
}

AutoexecLine unreadable(const std::string& why) {
    AutoexecLine line;
    line.kind = AutoexecLine::Kind::Unreadable;
    line.why = why;
    return line;
}

}  // namespace

AutoexecLine readAutoexecLine(const std::string& text) {
    std::vector<std::string> words;
    std::string line = trimmed(text);
    if (!line.empty() && line[0] == '@') line.erase(0, 1);
    bool split = splitWords(line, words);
    std::string command = words.empty() ? "" : lowerAscii(words[0]);
    bool image = command == "imgmount";
    if (command != "mount" && !image) return AutoexecLine{};
    if (!split) return unreadable("「\"」が閉じていません");

    const char* const* valueOptions = image ? ImageValueOptions : MountValueOptions;
    const char* const* flags = image ? ImageFlags : MountFlags;
    bool takeBack = false;
    std::vector<std::string> operands;
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word.size() < 2 || word[0] != '-') {
            operands.push_back(word);
            continue;
        }
        std::string option = lowerAscii(word);
        if (listed(valueOptions, option)) {
            if (i + 1 >= words.size()) return unreadable(shownLinuxName(word) + " の値がありません");
            std::string value = lowerAscii(words[++i]);
            // An overlay shows another drive's files through this one.
            if (option == "-t" && value == "overlay") return unreadable("-t overlay のドライブは扱えません");
        } else if (listed(flags, option)) {
            takeBack = takeBack || option == "-u";
        } else {
            return unreadable("オプション " + shownLinuxName(word) + " は扱えません");
        }
    }
    AutoexecLine result;
    if (operands.empty()) return result;  // a list of the mounts
    // imgmount also takes a BIOS disk number (0 to 3) to boot from: no drive letter.
    if (image && operands[0].size() == 1 && operands[0][0] >= '0' && operands[0][0] <= '9') return result;
    char letter = letterOf(operands[0]);
    if (letter == 0) return unreadable("ドライブ名「" + shownLinuxName(operands[0]) + "」が異常です");
    result.letter = letter;
    if (takeBack) {
        if (operands.size() != 1) return unreadable("-u の後はドライブ名だけです");
        result.kind = AutoexecLine::Kind::Unmount;
        return result;
    }
    if (operands.size() == 1) return result;  // what the drive is, shown
    // A second folder has no meaning for mount; imgmount takes the images
    // to swap between, of which the first is in the drive.
    if (!image && operands.size() > 2) return unreadable("フォルダの後に余計な語があります");
    if (operands[1].empty()) return unreadable(image ? "イメージの名前が空です" : "フォルダの名前が空です");
    result.kind = image ? AutoexecLine::Kind::Image : AutoexecLine::Kind::Mount;
    result.path = operands[1];
    return result;
}

int16_t readEmulatorConfig(const std::string& file, std::vector<NamedDrive>& named,
                           std::vector<std::string>& skipped, std::string& why) {
    std::string shownFile = shownLinuxName(file);
    int16_t handle = dosServices().openFileNoWait(file.c_str(), AccessRead);
    FileStatus status;
    int cause = 0;
    if (handle == NoHandle) cause = errno;
    else if (dosServices().handleStatus(handle, status) != 0) cause = errno;
    else if (status.kind != FileKind::Regular) cause = status.kind == FileKind::Directory ? EISDIR : NotARegularFile;
    std::string text;
    std::vector<char> piece(ReadPiece);
    for (int32_t got = 0; cause == 0 && (got = dosServices().readBlock(handle, piece.data(), ReadPiece)) != 0;) {
        if (got < 0) cause = errno;
        else text.append(piece.data(), static_cast<size_t>(got));
    }
    if (handle != NoHandle) dosServices().closeFile(handle);
    if (cause != 0) {
        why = "エミュレーターの設定ファイル " + shownFile + " が読めません（" + faultText(cause) + "）";
        return -1;
    }

    // Relative paths are taken from the file's folder; "~/" from the home.
    std::string base;
    std::vector<char> folder(file.size() + 2);
    folderOf(file.c_str(), folder.data(), folder.size());
    base = folder.data();
    if (base.empty() || base[0] != '/') {
        std::string here;
        if (dosServices().workingFolder(here) == 0) base = base == "." ? here : here + "/" + base;
    }
    const char* home = std::getenv("HOME");

    bool inAutoexec = false;
    int number = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = trimmed(text.substr(start, end - start));
        start = end + 1;
        ++number;
        if (!line.empty() && line[0] == '[' && line.back() == ']') {
            inAutoexec = lowerAscii(line) == "[autoexec]";
            continue;
        }
        if (!inAutoexec) continue;
        AutoexecLine read = readAutoexecLine(line);
        switch (read.kind) {
        case AutoexecLine::Kind::Other: break;
        case AutoexecLine::Kind::Unreadable:
            skipped.push_back(formatText("%s:%d: 注意: 読めない行なので飛ばします（%s）", shownFile.c_str(), number,
                                         read.why.c_str()));
            break;
        case AutoexecLine::Kind::Unmount:
            for (size_t i = 0; i < named.size();)
                if (named[i].letter == read.letter) named.erase(named.begin() + static_cast<long>(i));
                else ++i;
            break;
        case AutoexecLine::Kind::Mount:
        case AutoexecLine::Kind::Image: {
            std::string path = read.path;
            if (home != nullptr && (path == "~" || path.compare(0, 2, "~/") == 0)) path = home + path.substr(1);
            else if (path[0] != '/') path = base + (base.back() == '/' ? "" : "/") + path;
            named.push_back({read.letter, path, file, number});
            break;
        }
        }
    }
    return 0;
}

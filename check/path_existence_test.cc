#include "check/path_existence.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "testing/scratch_dir.h"

namespace {

// The BBS of the tests: drive A: holds the folders in other cases than the
// paths name them, E: is a disk image; the BBS folder is A:\KAMOME.
class PathsExist : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* folder : {"a/Kamome/mail", "a/Kamome/Data", "a/Kamome/bbs", "a/LongWorkFolder", "a/twin/Log",
                                   "a/twin/log"})
            std::filesystem::create_directories(folder);
        for (const char* file : {"a/Kamome/Data/userdat.txt", "a/Kamome/bbs/zatsu.dat", "a/Kamome/bbs/Notice",
                                 "a/Kamome/bbs/begin1.dat", "a/Kamome/work.txt", "disk.img"})
            scratch.writeFile(file, "");
        root = std::filesystem::canonical(scratch.path).string();
        map.drives = {{'A', DriveKind::Folder, root + "/a", 0, "--drive"},
                      {'E', DriveKind::Image, root + "/disk.img", 0, "--drive"}};
        base = {"A:\\KAMOME", root + "/a/Kamome"};
        records = std::make_unique<ConfigurationRecords>();
        std::memset(records.get(), 0, sizeof *records);
    }

    // Sets a path field by the item that names it in the sources.
    void set(const std::string& item, const char* value) {
        HostConfig& host = records->host;
        char* field = item == "MAIL"   ? host.mailPath
                      : item == "DATA" ? host.dataPath
                      : item == "SIGN" ? host.memberDataFile
                      : item == "WORK" ? host.workPath
                                       : host.boardPaths[std::stoi(item.substr(4)) - 1];
        std::strcpy(field, value);
    }

    void addBoard(int number, const char* name, const char* file, int pathNumber) {
        BoardEntry& board = records->boards[number - 1];
        std::strcpy(board.name, name);
        std::strcpy(board.fileName, file);
        board.pathNumber = static_cast<int16_t>(pathNumber);
    }

    // The findings, one a line, "注意 " before a note, the scratch folder as ROOT.
    std::string findings() {
        std::string all;
        for (const Finding& finding : checkPathsExist(*records, map, base)) {
            std::string text = finding.text;
            for (size_t at; (at = text.find(root)) != std::string::npos;) text.replace(at, root.size(), "ROOT");
            all += (finding.fault ? "" : "注意 ") + text + "\n";
        }
        return all;
    }

    ScratchDirectory scratch;
    std::string root;
    DriveMap map;
    DosBase base;
    std::unique_ptr<ConfigurationRecords> records;
};

TEST_F(PathsExist, EachHostPathAsTheHostFindsIt) {
    struct Case {
        const char* item;
        const char* path;
        const char* findings;
    } cases[] = {
        {"MAIL", "A:\\KAMOME\\MAIL", ""},
        {"MAIL", "a:\\kamome\\mail\\", ""},
        {"DATA", "DATA", ""},  // from the BBS folder
        {"DATA", "\\KAMOME\\DATA", ""},
        {"MAIL", "A:\\KAMOME\\POST", "MAIL: フォルダ「A:\\KAMOME\\POST」がありません（ROOT/a/Kamome に POST がありません）。\n"},
        {"WORK", "A:\\KAMOME\\WORK.TXT", "WORK: フォルダ「A:\\KAMOME\\WORK.TXT」はファイルです（ROOT/a/Kamome/work.txt）。\n"},
        {"WORK", "A:\\KAMOME\\WORK.TXT\\TMP",
         "WORK: フォルダ「A:\\KAMOME\\WORK.TXT\\TMP」がありません（ROOT/a/Kamome の WORK.TXT はフォルダではありません）。\n"},
        // A Linux name longer than 8.3 is shown under a made-up name, never looked for.
        {"WORK", "A:\\LONGWO~1", "WORK: フォルダ「A:\\LONGWO~1」がありません（ROOT/a に LONGWO~1 がありません）。\n"},
        {"WORK", "A:\\TWIN\\LOG",
         "WORK: フォルダ「A:\\TWIN\\LOG」は決まりません（ROOT/a/twin に LOG と大文字・小文字だけが違う名前が複数あります: Log, log）。\n"},
        {"SIGN", "A:\\KAMOME\\DATA\\USERDAT.TXT", ""},
        {"SIGN", "A:\\KAMOME\\DATA\\NEW.TXT", ""},  // the host writes the file itself
        {"SIGN", "USERDAT.TXT", ""},
        {"SIGN", "A:\\KAMOME\\LOG\\USERDAT.TXT",
         "SIGN: 会員データファイルのフォルダ「A:\\KAMOME\\LOG」がありません（ROOT/a/Kamome に LOG がありません）。\n"},
        {"SIGN", "A:\\KAMOME\\DATA", "SIGN: 会員データファイル「A:\\KAMOME\\DATA」はフォルダです。\n"},
        {"PATH5", "A:\\KAMOME\\BBS2", "PATH5: フォルダ「A:\\KAMOME\\BBS2」がありません（ROOT/a/Kamome に BBS2 がありません）。\n"},
        // Not looked at: a path DOS would not take (checkConfiguration says why), drives not read.
        {"MAIL", "A:\\KAMOME\\MA?L", ""},
        {"MAIL", "B:\\MAIL", "注意 ドライブ B: は割り当てがないため、MAIL は確かめていません。\n"},
        {"MAIL", "E:\\MAIL", "注意 ドライブ E: はディスクイメージのため、MAIL は確かめていません（ディスクイメージはまだ扱えません）。\n"},
    };
    for (const Case& c : cases) {
        std::memset(records.get(), 0, sizeof *records);
        set(c.item, c.path);
        EXPECT_EQ(findings(), c.findings) << c.item << " " << c.path;
    }
}

TEST_F(PathsExist, OneNoteForEachDriveNotLookedAt) {
    set("MAIL", "B:\\MAIL");
    set("WORK", "c:\\work");
    set("PATH2", "B:\\BBS");
    set("DATA", "E:\\DATA");
    EXPECT_EQ(findings(),
              "注意 ドライブ B: は割り当てがないため、MAIL、PATH2 は確かめていません。\n"
              "注意 ドライブ C: は割り当てがないため、WORK は確かめていません。\n"
              "注意 ドライブ E: はディスクイメージのため、DATA は確かめていません（ディスクイメージはまだ扱えません）。\n");
}

TEST_F(PathsExist, ABoardWithoutItsFileYetIsANote) {
    set("PATH1", "A:\\KAMOME\\BBS");
    set("PATH2", "A:\\KAMOME\\GONE");
    set("PATH3", "B:\\BBS");
    addBoard(1, "雑談", "ZATSU", 1);     // zatsu.dat
    addBoard(2, "お知らせ", "notice", 1);  // Notice, without an extension
    addBoard(3, "初心者", "BEGIN", 1);   // only begin1.dat: another board's file
    addBoard(4, "消えた", "GONE", 2);    // its path is missing: said once, for PATH2
    addBoard(5, "遠く", "FAR", 3);       // on a drive not mapped
    addBoard(6, "", "NONAME", 1);        // no name: no board
    EXPECT_EQ(findings(),
              "PATH2: フォルダ「A:\\KAMOME\\GONE」がありません（ROOT/a/Kamome に GONE がありません）。\n"
              "注意 BBS3 [初心者]: ボードファイル BEGIN.* が PATH1 の「A:\\KAMOME\\BBS」にまだありません（ホストが作ります）。\n"
              "注意 ドライブ B: は割り当てがないため、PATH3 は確かめていません。\n");
}

TEST_F(PathsExist, WithoutTheBbsFolderOnADriveRelativePathsAreTakenFromItsLinuxFolder) {
    base = {"", root + "/a/Kamome"};
    set("MAIL", "mail");
    set("DATA", "\\KAMOME\\DATA");
    set("WORK", "Work");
    EXPECT_EQ(findings(),
              "WORK: フォルダ「Work」がありません（ROOT/a/Kamome に Work がありません）。\n"
              "注意 BBS のフォルダがどのドライブにもないため、ドライブのない「\\」で始まる DATA は確かめていません。\n");
}

}  // namespace

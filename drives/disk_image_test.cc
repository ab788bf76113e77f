#include "drives/disk_image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

void put16(Bytes& b, size_t at, uint32_t v) {
    b[at] = static_cast<unsigned char>(v);
    b[at + 1] = static_cast<unsigned char>(v >> 8);
}
void put32(Bytes& b, size_t at, uint32_t v) {
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}

// A FAT16 boot sector of `sectors` sectors of `sectorSize` bytes at `at`.
void bootSector(Bytes& b, size_t at, uint32_t sectorSize = 512, uint32_t sectors = 20000) {
    b[at] = 0xEB;
    b[at + 1] = 0x3C;
    b[at + 2] = 0x90;
    put16(b, at + 11, sectorSize);
    b[at + 13] = 1;         // sectors per cluster
    put16(b, at + 14, 1);   // reserved
    b[at + 16] = 2;         // FATs
    put16(b, at + 17, 512); // root entries
    put16(b, at + 19, sectors);
    b[at + 21] = 0xF8;
    put16(b, at + 22, 80);  // sectors per FAT
}

// A PC-98 table entry in slot `slot` (from 0) starting at cylinder `cylinder`.
void pc98Entry(Bytes& b, size_t diskStart, int slot, uint32_t cylinder, uint32_t head = 0, uint32_t sector = 0) {
    size_t e = diskStart + 512 + static_cast<size_t>(slot) * 32;
    b[e] = 0x20;
    b[e + 1] = 0x91;
    b[e + 8] = static_cast<unsigned char>(sector);
    b[e + 9] = static_cast<unsigned char>(head);
    put16(b, e + 10, cylinder);
}

void pcAtEntry(Bytes& b, int slot, uint32_t firstSector) {
    size_t e = 446 + static_cast<size_t>(slot) * 16;
    b[e + 4] = 0x06;
    put32(b, e + 8, firstSector);
    put32(b, e + 12, 20000);
    b[510] = 0x55;
    b[511] = 0xAA;
}

// The HDI (or FDI) header: reserved, type, header size, disk size, sector size, sectors, surfaces, cylinders.
void hdiHeader(Bytes& b, uint32_t headerSize, uint32_t sectorSize, uint32_t sectors, uint32_t heads,
               uint32_t cylinders, int64_t diskSize = -1) {
    put32(b, 8, headerSize);
    put32(b, 12, diskSize >= 0 ? static_cast<uint32_t>(diskSize) : sectorSize * sectors * heads * cylinders);
    put32(b, 16, sectorSize);
    put32(b, 20, sectors);
    put32(b, 24, heads);
    put32(b, 28, cylinders);
}

void nhdHeader(Bytes& b, uint32_t headerSize, uint32_t cylinders, uint32_t heads, uint32_t sectors,
               uint32_t sectorSize) {
    std::memcpy(b.data(), "T98HDDIMAGE.R0", 15);
    std::memcpy(b.data() + 16, "a comment", 9);
    put32(b, 272, headerSize);
    put32(b, 276, cylinders);
    put16(b, 280, heads);
    put16(b, 282, sectors);
    put16(b, 284, sectorSize);
}

int16_t find(const Bytes& image, int partition, FatVolume& volume, std::string& why) {
    ImageReader read = [&](int64_t offset, unsigned char* buffer, size_t size) {
        if (offset < 0 || offset + static_cast<int64_t>(size) > static_cast<int64_t>(image.size())) return false;
        std::memcpy(buffer, image.data() + offset, size);
        return true;
    };
    return findFatVolume(read, static_cast<int64_t>(image.size()), partition, volume, why);
}

constexpr uint32_t Cylinder = 8 * 17 * 512;  // a PC-98 disk of 8 heads and 17 sectors of 512 bytes

TEST(DiskImage, FindsTheVolumeOfEveryKindOfImage) {
    struct Case {
        const char* what;
        Bytes image;
        int partition;
        int64_t offset;
        ImageHeader header;
        PartitionTable table;
    };
    std::vector<Case> cases;
    {
        Bytes b(1 << 20);
        bootSector(b, 0, 1024);
        cases.push_back({"a raw floppy of 1024-byte sectors", b, 0, 0, ImageHeader::None, PartitionTable::None});
    }
    {
        Bytes b(4096 + 1024 * 8 * 2 * 77);
        hdiHeader(b, 4096, 1024, 8, 2, 77);
        bootSector(b, 4096, 1024, 1232);
        cases.push_back({"an FDI floppy", b, 0, 4096, ImageHeader::HdiForm, PartitionTable::None});
    }
    {
        Bytes b(4096 + 20 * Cylinder);
        hdiHeader(b, 4096, 512, 17, 8, 20);
        pc98Entry(b, 4096, 0, 1);
        pc98Entry(b, 4096, 1, 10);
        bootSector(b, 4096 + Cylinder);
        bootSector(b, 4096 + 10 * Cylinder);
        cases.push_back({"an HDI disk, first partition", b, 0, 4096 + Cylinder, ImageHeader::HdiForm, PartitionTable::Pc98});
        cases.push_back({"an HDI disk, #2", b, 2, 4096 + 10 * Cylinder, ImageHeader::HdiForm, PartitionTable::Pc98});
    }
    {
        Bytes b(512 + 20 * Cylinder);
        nhdHeader(b, 512, 20, 8, 17, 512);
        pc98Entry(b, 512, 0, 2, 1, 3);  // a start within a cylinder
        bootSector(b, 512 + 2 * Cylinder + (17 + 3) * 512);  // head 1 is 17 sectors on
        cases.push_back({"an NHD disk", b, 0, 512 + 2 * Cylinder + 20 * 512, ImageHeader::Nhd, PartitionTable::Pc98});
    }
    {
        Bytes b(20 * Cylinder);
        pc98Entry(b, 0, 0, 1);
        pc98Entry(b, 0, 1, 10);
        bootSector(b, Cylinder);
        bootSector(b, 10 * Cylinder);
        cases.push_back({"a raw PC-98 disk, its geometry found", b, 0, Cylinder, ImageHeader::None, PartitionTable::Pc98});
    }
    {
        Bytes b(4 << 20);
        pcAtEntry(b, 1, 2048);  // slot 1 empty: the partition is #2
        bootSector(b, 2048 * 512);
        cases.push_back({"a raw PC/AT disk", b, 0, 1 << 20, ImageHeader::None, PartitionTable::PcAt});
        cases.push_back({"a raw PC/AT disk, #2", b, 2, 1 << 20, ImageHeader::None, PartitionTable::PcAt});
    }
    {
        // A PC-98 disk with a non-FAT first partition: the first FAT one.
        Bytes b(4096 + 20 * Cylinder);
        hdiHeader(b, 4096, 512, 17, 8, 20);
        pc98Entry(b, 4096, 0, 1);
        pc98Entry(b, 4096, 1, 5);
        bootSector(b, 4096 + 5 * Cylinder);
        cases.push_back({"the first FAT partition", b, 0, 4096 + 5 * Cylinder, ImageHeader::HdiForm, PartitionTable::Pc98});
    }
    for (const Case& c : cases) {
        FatVolume volume;
        std::string why;
        ASSERT_EQ(find(c.image, c.partition, volume, why), 0) << c.what << ": " << why;
        EXPECT_EQ(volume.offset, c.offset) << c.what;
        EXPECT_EQ(volume.header, c.header) << c.what;
        EXPECT_EQ(volume.table, c.table) << c.what;
    }
}

TEST(DiskImage, RefusesWhatDoesNotAgreeAndSaysWhatWasFound) {
    struct Case {
        const char* what;
        Bytes image;
        int partition;
        const char* said;
    };
    std::vector<Case> cases;
    {
        Bytes b(4096 + 20 * Cylinder);
        hdiHeader(b, 4096, 512, 17, 8, 20, 12345);
        cases.push_back({"HDI disk size", b, 0, "ヘッダのディスクの大きさ 12345 バイトが幾何"});
    }
    {
        Bytes b(4096 + 2 * Cylinder);
        hdiHeader(b, 4096, 512, 17, 8, 20);
        cases.push_back({"HDI longer than its file", b, 0, "ファイルは"});
    }
    {
        Bytes b(4096 + 20 * Cylinder);
        hdiHeader(b, 4096, 512, 17, 8, 20);
        pc98Entry(b, 4096, 0, 1);
        bootSector(b, 4096 + Cylinder + 512);  // not where the geometry puts the start
        cases.push_back({"no boot sector at the start", b, 1, "区画 1 の始まり（オフセット 73728）に FAT のブートセクタがありません"});
        cases.push_back({"no FAT partition", b, 0, "どの区画の始まりにも FAT のブートセクタがありません（区画 1 はオフセット 73728）"});
        cases.push_back({"no such partition", b, 3, "区画 3 はありません（あるのは 1）"});
    }
    {
        Bytes b(1 << 20);
        bootSector(b, 0);
        cases.push_back({"#N of a floppy", b, 1, "区画表がない"});
    }
    {
        // One start, two geometries that each land it on a boot sector.
        Bytes b(1 << 20);
        pc98Entry(b, 0, 0, 1);
        bootSector(b, Cylinder);
        bootSector(b, 8 * 32 * 512);
        cases.push_back({"two geometries", b, 0, "幾何によって違う FAT のブートセクタに当たります"});
    }
    {
        Bytes b(1 << 20);
        cases.push_back({"nothing at all", b, 0, "PC-98 の区画表も PC/AT の区画表もありません"});
    }
    cases.push_back({"too short", Bytes(100), 0, "100 バイトしかなく"});
    for (const Case& c : cases) {
        FatVolume volume;
        std::string why;
        EXPECT_EQ(find(c.image, c.partition, volume, why), -1) << c.what;
        EXPECT_NE(why.find(c.said), std::string::npos) << c.what << ": " << why;
    }
}

TEST(DiskImage, TellsTheFatTypeFromTheClusterCount) {
    Bytes b(512);
    int bits = 0;
    uint32_t size = 0;
    int64_t bytes = 0;
    bootSector(b, 0, 512, 2000);
    ASSERT_TRUE(isFatBootSector(b.data(), bits, size, bytes));
    EXPECT_EQ(bits, 12);
    EXPECT_EQ(bytes, 2000 * 512);
    bootSector(b, 0, 2048, 20000);
    ASSERT_TRUE(isFatBootSector(b.data(), bits, size, bytes));
    EXPECT_EQ(bits, 16);
    EXPECT_EQ(size, 2048u);
    b[21] = 0x12;  // no media byte of FAT
    EXPECT_FALSE(isFatBootSector(b.data(), bits, size, bytes));
}

}  // namespace

#include "drives/disk_image.h"

#include <algorithm>
#include <map>

#include "console/message_output.h"

namespace {

constexpr size_t SectorBytes = 512;
constexpr int64_t Pc98TableAt = 512;  // the disk's second 512-byte sector
constexpr int Pc98Slots = 16;
constexpr size_t Pc98EntrySize = 32;
constexpr int64_t PcAtTableAt = 446;
constexpr int PcAtSlots = 4;
constexpr size_t PcAtEntrySize = 16;
constexpr char NhdSignature[] = "T98HDDIMAGE.R0";
constexpr int64_t NhdFieldsAt = 16 + 256;
constexpr uint32_t SectorSizes[] = {256, 512, 1024, 2048};

uint32_t le16(const unsigned char* b) { return static_cast<uint32_t>(b[0] | b[1] << 8); }
uint32_t le32(const unsigned char* b) {
    return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
           static_cast<uint32_t>(b[3]) << 24;
}

bool powerOfTwo(uint32_t n) { return n != 0 && (n & (n - 1)) == 0; }

// The header that the image starts with, its disk's first byte and, when
// the header gives it, the geometry. 0, or -1 with why.
struct Header {
    ImageHeader kind = ImageHeader::None;
    int64_t dataStart = 0;
    DiskGeometry geometry;
};

int16_t readHeader(const ImageReader& read, int64_t imageSize, Header& header, std::string& why) {
    unsigned char b[SectorBytes] = {};
    if (imageSize < static_cast<int64_t>(SectorBytes) || !read(0, b, SectorBytes)) {
        why = formatText("%lld バイトしかなく、ディスクイメージになりません", static_cast<long long>(imageSize));
        return -1;
    }
    DiskGeometry& g = header.geometry;
    if (std::equal(NhdSignature, NhdSignature + sizeof NhdSignature, b)) {
        const unsigned char* f = b + NhdFieldsAt;
        header.kind = ImageHeader::Nhd;
        header.dataStart = le32(f);
        g.cylinders = le32(f + 4);
        g.heads = le16(f + 8);
        g.sectors = le16(f + 10);
        g.sectorSize = le16(f + 12);
    } else if (le32(b) == 0 && le32(b + 8) >= 32 && le32(b + 8) < imageSize &&
               std::find(std::begin(SectorSizes), std::end(SectorSizes), le32(b + 16)) != std::end(SectorSizes)) {
        // HDI and FDI: reserved, type, header size, disk size, sector size,
        // sectors, surfaces, cylinders.
        header.kind = ImageHeader::HdiForm;
        header.dataStart = le32(b + 8);
        g.sectorSize = le32(b + 16);
        g.sectors = le32(b + 20);
        g.heads = le32(b + 24);
        g.cylinders = le32(b + 28);
        int64_t stated = le32(b + 12);
        int64_t geometric = int64_t{g.sectorSize} * g.sectors * g.heads * g.cylinders;
        if (stated != geometric) {
            why = formatText("ヘッダのディスクの大きさ %lld バイトが幾何（%u シリンダ × %u ヘッド × %u セクタ × %u "
                             "バイト = %lld バイト）と合いません",
                             static_cast<long long>(stated), g.cylinders, g.heads, g.sectors, g.sectorSize,
                             static_cast<long long>(geometric));
            return -1;
        }
    } else {
        return 0;
    }
    const char* name = header.kind == ImageHeader::Nhd ? "NHD" : "HDI/FDI";
    if (std::find(std::begin(SectorSizes), std::end(SectorSizes), g.sectorSize) == std::end(SectorSizes) ||
        g.sectors == 0 || g.heads == 0 || g.cylinders == 0 || header.dataStart <= 0) {
        why = formatText("%s ヘッダが異常です（ヘッダ %lld バイト、%u シリンダ × %u ヘッド × %u セクタ × %u バイト）", name,
                         static_cast<long long>(header.dataStart), g.cylinders, g.heads, g.sectors, g.sectorSize);
        return -1;
    }
    int64_t end = header.dataStart + int64_t{g.sectorSize} * g.sectors * g.heads * g.cylinders;
    if (end > imageSize) {
        why = formatText("%s ヘッダではディスクが %lld バイトまで続きますが、ファイルは %lld バイトです", name,
                         static_cast<long long>(end), static_cast<long long>(imageSize));
        return -1;
    }
    return 0;
}

// Reads 512 bytes, remembering what was read (the geometry search asks
// the same places again).
struct SectorCache {
    const ImageReader& read;
    int64_t imageSize;
    std::map<int64_t, std::vector<unsigned char>> seen;

    const unsigned char* at(int64_t offset) {
        auto found = seen.find(offset);
        if (found != seen.end()) return found->second.empty() ? nullptr : found->second.data();
        std::vector<unsigned char>& b = seen[offset];
        b.resize(SectorBytes);
        if (offset < 0 || offset + static_cast<int64_t>(SectorBytes) > imageSize || !read(offset, b.data(), SectorBytes))
            b.clear();
        return b.empty() ? nullptr : b.data();
    }

    bool fatAt(int64_t offset, FatVolume* volume = nullptr) {
        const unsigned char* b = at(offset);
        int bits = 0;
        uint32_t size = 0;
        int64_t bytes = 0;
        if (b == nullptr || !isFatBootSector(b, bits, size, bytes)) return false;
        if (volume != nullptr) {
            volume->offset = offset;
            volume->fatBits = bits;
            volume->sectorSize = size;
            volume->size = bytes;
        }
        return true;
    }
};

// A used slot of a partition table and where it puts the start.
struct Slot {
    int number = 0;
    uint32_t cylinder = 0, head = 0, sector = 0;  // PC-98
    uint32_t firstSector = 0;                     // PC/AT
};

std::vector<Slot> pc98Slots(SectorCache& cache, int64_t dataStart) {
    std::vector<Slot> slots;
    const unsigned char* b0 = cache.at(dataStart + Pc98TableAt);
    if (b0 == nullptr) return slots;
    std::vector<unsigned char> table(b0, b0 + SectorBytes);
    for (int i = 0; i < Pc98Slots; ++i) {
        const unsigned char* e = table.data() + i * Pc98EntrySize;
        if (std::all_of(e, e + 16, [](unsigned char c) { return c == 0; })) continue;
        // Boot flag and system, two spare bytes, the IPL's start, then the start: sector, head, cylinder.
        slots.push_back({i + 1, le16(e + 10), e[9], e[8], 0});
    }
    return slots;
}

std::vector<Slot> pcAtSlots(SectorCache& cache, int64_t dataStart) {
    std::vector<Slot> slots;
    const unsigned char* b = cache.at(dataStart);
    if (b == nullptr || b[510] != 0x55 || b[511] != 0xAA) return slots;
    for (int i = 0; i < PcAtSlots; ++i) {
        const unsigned char* e = b + PcAtTableAt + i * PcAtEntrySize;
        if (e[4] == 0) continue;  // no system: an empty slot
        slots.push_back({i + 1, 0, 0, 0, le32(e + 8)});
    }
    return slots;
}

int64_t pc98Start(const Slot& slot, const DiskGeometry& g, int64_t dataStart) {
    return dataStart + ((int64_t{slot.cylinder} * g.heads + slot.head) * g.sectors + slot.sector) * g.sectorSize;
}

// The offsets of the slots' starts under a geometry, and how many of them
// hold a FAT boot sector.
struct Placing {
    std::vector<int64_t> starts;
    int fat = 0;
    DiskGeometry geometry;
};

Placing place(SectorCache& cache, const std::vector<Slot>& slots, const DiskGeometry& g, int64_t dataStart) {
    Placing p;
    p.geometry = g;
    for (const Slot& slot : slots) {
        p.starts.push_back(pc98Start(slot, g, dataStart));
        if (cache.fatAt(p.starts.back())) ++p.fat;
    }
    return p;
}

std::string listedStarts(const std::vector<Placing>& placings) {
    std::string text;
    for (const Placing& p : placings) {
        text += text.empty() ? "" : "、";
        text += formatText("%u ヘッダ × %u セクタ × %u バイトで", p.geometry.heads, p.geometry.sectors,
                           p.geometry.sectorSize);
        for (size_t i = 0; i < p.starts.size(); ++i)
            text += formatText("%s%lld", i == 0 ? " " : ", ", static_cast<long long>(p.starts[i]));
    }
    return text;
}

// The starts of a PC-98 table without a header's geometry: the geometry
// that puts the most of them on a FAT boot sector. -1 with why when none
// does, or two that place them differently do as well.
int16_t searchGeometry(SectorCache& cache, const std::vector<Slot>& slots, int64_t dataStart,
                       std::vector<int64_t>& starts, std::string& why) {
    std::vector<uint32_t> heads, sectors;
    for (uint32_t h = 1; h <= 16; ++h) heads.push_back(h);
    for (uint32_t h : {32u, 64u, 128u, 255u}) heads.push_back(h);
    for (uint32_t s = 1; s <= 64; ++s) sectors.push_back(s);
    for (uint32_t s : {128u, 255u}) sectors.push_back(s);
    std::vector<Placing> best;
    for (uint32_t size : SectorSizes)
        for (uint32_t h : heads)
            for (uint32_t s : sectors) {
                Placing p = place(cache, slots, DiskGeometry{size, s, h, 0}, dataStart);
                if (p.fat == 0 || (!best.empty() && p.fat < best[0].fat)) continue;
                if (!best.empty() && p.fat > best[0].fat) best.clear();
                bool same = false;
                for (const Placing& b : best) same = same || b.starts == p.starts;
                if (!same) best.push_back(p);
            }
    if (best.empty()) {
        why = "PC-98 の区画表のどの区画の始まりにも、どの幾何でも FAT のブートセクタがありません";
        return -1;
    }
    if (best.size() > 1) {
        why = "PC-98 の区画表の区画の始まりが、幾何によって違う FAT のブートセクタに当たります（" +
              listedStarts(best) + "）: ヘッダ付きのイメージ（HDI、NHD）にしてください";
        return -1;
    }
    starts = best[0].starts;
    return 0;
}

std::string slotNumbers(const std::vector<Slot>& slots) {
    std::string text;
    for (const Slot& slot : slots) text += (text.empty() ? "" : ", ") + std::to_string(slot.number);
    return text;
}

// "区画 1 はオフセット 1052672、区画 2 は ...": where the starts were looked for.
std::string slotStarts(const std::vector<Slot>& slots, const std::vector<int64_t>& starts) {
    std::string text;
    for (size_t i = 0; i < slots.size() && i < starts.size(); ++i)
        text += formatText("%s区画 %d はオフセット %lld", text.empty() ? "" : "、", slots[i].number,
                           static_cast<long long>(starts[i]));
    return text;
}

const char* tableName(PartitionTable table) { return table == PartitionTable::Pc98 ? "PC-98" : "PC/AT"; }

// The volume of `wanted` (0: the first FAT one) among the slots of a table.
int16_t chooseSlot(SectorCache& cache, PartitionTable table, const std::vector<Slot>& slots,
                   const std::vector<int64_t>& starts, int wanted, FatVolume& volume, std::string& why) {
    for (size_t i = 0; i < slots.size(); ++i) {
        if (wanted != 0 && slots[i].number != wanted) continue;
        if (cache.fatAt(starts[i], &volume)) {
            volume.table = table;
            volume.partition = slots[i].number;
            return 0;
        }
        if (wanted == 0) continue;
        why = formatText("%s の区画表の区画 %d の始まり（オフセット %lld）に FAT のブートセクタがありません", tableName(table),
                         wanted, static_cast<long long>(starts[i]));
        return -1;
    }
    why = wanted == 0 ? formatText("%s の区画表のどの区画の始まりにも FAT のブートセクタがありません（%s）",
                                   tableName(table), slotStarts(slots, starts).c_str())
                      : formatText("%s の区画表に区画 %d はありません（あるのは %s）", tableName(table), wanted,
                                   slotNumbers(slots).c_str());
    return -1;
}

}  // namespace

bool isFatBootSector(const unsigned char* b, int& fatBits, uint32_t& sectorSize, int64_t& size) {
    if (b[0] != 0xEB && b[0] != 0xE9) return false;
    uint32_t bytes = le16(b + 11);
    uint32_t perCluster = b[13];
    uint32_t reserved = le16(b + 14);
    uint32_t fats = b[16];
    uint32_t rootEntries = le16(b + 17);
    uint32_t total = le16(b + 19) != 0 ? le16(b + 19) : le32(b + 32);
    uint32_t media = b[21];
    uint32_t perFat = le16(b + 22) != 0 ? le16(b + 22) : le32(b + 36);
    if (!powerOfTwo(bytes) || bytes < 128 || bytes > 4096 || !powerOfTwo(perCluster) || reserved == 0 || fats == 0 ||
        fats > 2 || total == 0 || perFat == 0 || (media != 0xF0 && media < 0xF8))
        return false;
    int64_t rootSectors = (int64_t{rootEntries} * 32 + bytes - 1) / bytes;
    int64_t dataSectors = int64_t{total} - reserved - int64_t{fats} * perFat - rootSectors;
    if (dataSectors <= 0) return false;
    int64_t clusters = dataSectors / perCluster;
    fatBits = rootEntries == 0 && le16(b + 22) == 0 ? 32 : clusters < 4085 ? 12 : 16;
    sectorSize = bytes;
    size = int64_t{total} * bytes;
    return true;
}

int16_t findFatVolume(const ImageReader& read, int64_t imageSize, int partition, FatVolume& volume,
                      std::string& why) {
    volume = FatVolume{};
    Header header;
    if (readHeader(read, imageSize, header, why) != 0) return -1;
    volume.header = header.kind;
    SectorCache cache{read, imageSize, {}};
    // A FAT volume from the disk's first byte: a floppy, or a disk without a table.
    if (cache.fatAt(header.dataStart, &volume)) {
        if (partition == 0) return 0;
        why = formatText("区画表がない（最初から FAT のボリュームの）イメージに区画 %d はありません", partition);
        return -1;
    }
    std::vector<Slot> pc98 = pc98Slots(cache, header.dataStart);
    std::vector<Slot> pcAt = pcAtSlots(cache, header.dataStart);
    std::vector<int64_t> pc98Starts, pcAtStarts;
    for (const Slot& slot : pcAt)
        pcAtStarts.push_back(header.dataStart +
                             int64_t{slot.firstSector} * (header.kind == ImageHeader::None ? 512 : header.geometry.sectorSize));
    std::string pc98Why;
    if (!pc98.empty()) {
        if (header.kind != ImageHeader::None) {
            for (const Slot& slot : pc98) pc98Starts.push_back(pc98Start(slot, header.geometry, header.dataStart));
        } else if (searchGeometry(cache, pc98, header.dataStart, pc98Starts, pc98Why) != 0) {
            pc98Starts.clear();
        }
    }
    auto fatCount = [&](const std::vector<int64_t>& starts) {
        int n = 0;
        for (int64_t start : starts) n += cache.fatAt(start) ? 1 : 0;
        return n;
    };
    int onPc98 = fatCount(pc98Starts), onPcAt = fatCount(pcAtStarts);
    // The table whose starts hold FAT boot sectors; a PC-98 table first for
    // an image with a PC-98 header, else a PC/AT one.
    bool pc98First = header.kind != ImageHeader::None;
    bool usePc98 = onPc98 > 0 && (onPcAt == 0 || onPc98 > onPcAt || (onPc98 == onPcAt && pc98First));
    bool usePcAt = !usePc98 && onPcAt > 0;
    if (!usePc98 && !usePcAt) {
        if (!pc98Why.empty()) {
            why = pc98Why;
        } else if (!pc98Starts.empty()) {
            return chooseSlot(cache, PartitionTable::Pc98, pc98, pc98Starts, partition, volume, why);
        } else if (!pcAtStarts.empty()) {
            return chooseSlot(cache, PartitionTable::PcAt, pcAt, pcAtStarts, partition, volume, why);
        } else {
            why = formatText("%lld バイト目に FAT のブートセクタがなく、PC-98 の区画表も PC/AT の区画表もありません",
                             static_cast<long long>(header.dataStart));
        }
        return -1;
    }
    if (usePc98) return chooseSlot(cache, PartitionTable::Pc98, pc98, pc98Starts, partition, volume, why);
    return chooseSlot(cache, PartitionTable::PcAt, pcAt, pcAtStarts, partition, volume, why);
}

// Where a FAT volume stands inside a disk image: the image's header (HDI,
// NHD, FDI, or none), its partition table (PC-98, PC/AT, or none: a FAT
// volume from the start, as on a floppy image) and the FAT boot sector at a
// partition's start, which alone makes it a FAT partition (the system ids
// of the table do not decide).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Reads `size` bytes at `offset` of the image into `buffer`; false when the
// image does not hold them all.
using ImageReader = std::function<bool(int64_t offset, unsigned char* buffer, size_t size)>;

enum class ImageHeader : uint8_t { None, HdiForm, Nhd };  // HdiForm: HDI or FDI, of one form
enum class PartitionTable : uint8_t { None, Pc98, PcAt };

struct DiskGeometry {
    uint32_t sectorSize = 0;
    uint32_t sectors = 0;    // per track
    uint32_t heads = 0;      // surfaces
    uint32_t cylinders = 0;
};

struct FatVolume {
    ImageHeader header = ImageHeader::None;
    PartitionTable table = PartitionTable::None;
    int partition = 0;   // the table's slot, from 1; 0 without a table
    int64_t offset = 0;  // of the boot sector, from the image's first byte
    int64_t size = 0;    // bytes the volume's boot sector gives it
    int fatBits = 0;     // 12, 16 or 32
    uint32_t sectorSize = 0;  // the volume's logical sector
};

// Whether `sector` (512 bytes) is a FAT boot sector; its FAT type into
// `fatBits`, its logical sector size and its size in bytes.
bool isFatBootSector(const unsigned char* sector, int& fatBits, uint32_t& sectorSize, int64_t& size);

// Finds the FAT volume of partition `partition` (from 1), or with 0 the
// first FAT partition, of an image of `imageSize` bytes. 0 with it; -1 with
// why (CP932, what was found: a header that disagrees with the file, no
// partition of that number, no boot sector where the table and the
// geometry put the start, more than one geometry that fits).
int16_t findFatVolume(const ImageReader& read, int64_t imageSize, int partition, FatVolume& volume,
                      std::string& why);

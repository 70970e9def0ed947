/*
 * Finds a named section in an ELF image held in memory and returns its bytes as a subspan of that
 * image. The class byte picks the 32- or 64-bit field offsets in Layout, and the data byte picks
 * the byte order ImageReader reads in. The section header table and the section-name table are
 * located first, taking extended numbering from section 0, then section headers are compared by
 * name.
 */
#include "elf_section.h"

#include <elf.h>

#include <cstring>

namespace platform::resources {

namespace {

// Reads fields of the image in its own byte order, with bounds checks.
class ImageReader {
public:
    ImageReader(std::span<const uint8_t> image, bool bigEndian) : image_(image), bigEndian_(bigEndian) {}

    // Written so that offset + size is never computed and cannot overflow; an empty range at the
    // image's very end passes.
    bool has(uint64_t offset, uint64_t size) const { return offset <= image_.size() && size <= image_.size() - offset; }

    // Does no bounds check, so callers cover the range with has first. Example, little-endian
    // bytes 34 12: i = 0 takes index 1 (0x12), i = 1 takes index 0 (0x34), giving 0x1234.
    uint64_t read(uint64_t offset, int bytes) const {
        uint64_t value = 0;
        for (int i = 0; i < bytes; ++i) {
            uint64_t byte = image_[offset + (bigEndian_ ? i : bytes - 1 - i)];
            value = (value << 8) | byte;
        }
        return value;
    }

private:
    std::span<const uint8_t> image_;
    bool bigEndian_;
};

struct Layout {
    bool is64;
    // Offsets of the fields in the file header and in one section header.
    int shoff, shentsize, shnum, shstrndx;
    int nameAt, typeAt, offsetAt, sizeAt, addressWidth;
};

constexpr Layout k32{false, 32, 46, 48, 50, 0, 4, 16, 20, 4};
constexpr Layout k64{true, 40, 58, 60, 62, 0, 4, 24, 32, 8};

}  // namespace

std::optional<std::span<const uint8_t>> findElfSection(std::span<const uint8_t> image, std::string_view name) {
    if (image.size() < EI_NIDENT || std::memcmp(image.data(), ELFMAG, SELFMAG) != 0) return std::nullopt;
    uint8_t elfClass = image[EI_CLASS];
    uint8_t data = image[EI_DATA];
    if ((elfClass != ELFCLASS32 && elfClass != ELFCLASS64) || (data != ELFDATA2LSB && data != ELFDATA2MSB))
        return std::nullopt;
    const Layout& l = elfClass == ELFCLASS64 ? k64 : k32;
    ImageReader in(image, data == ELFDATA2MSB);
    int w = l.addressWidth;
    if (!in.has(0, l.shstrndx + 2)) return std::nullopt;

    uint64_t tableAt = in.read(l.shoff, w);
    uint64_t entrySize = in.read(l.shentsize, 2);
    uint64_t count = in.read(l.shnum, 2);
    uint64_t namesIndex = in.read(l.shstrndx, 2);
    // A section header must reach past sh_size, so every field read from one below lies inside it:
    // 24 bytes for 32-bit images, 40 for 64-bit.
    uint64_t minimumEntry = static_cast<uint64_t>(l.sizeAt + w);
    if (tableAt == 0 || entrySize < minimumEntry || !in.has(tableAt, entrySize)) return std::nullopt;
    // Many sections: the real count and name-table index live in section 0.
    if (count == 0) count = in.read(tableAt + l.sizeAt, w);
    if (namesIndex == SHN_XINDEX) {
        const uint64_t linkAt = tableAt + (l.is64 ? 40 : 24);  // sh_link, past the fields checked above
        if (!in.has(linkAt, 4)) return std::nullopt;
        namesIndex = in.read(linkAt, 4);
    }
    // The division keeps count * entrySize from overflowing before has checks it.
    if (count > image.size() / entrySize || !in.has(tableAt, count * entrySize) || namesIndex >= count)
        return std::nullopt;

    auto header = [&](uint64_t index) { return tableAt + index * entrySize; };
    uint64_t namesAt = in.read(header(namesIndex) + l.offsetAt, w);
    uint64_t namesSize = in.read(header(namesIndex) + l.sizeAt, w);
    if (!in.has(namesAt, namesSize)) return std::nullopt;

    for (uint64_t i = 1; i < count; ++i) {
        uint64_t h = header(i);
        uint64_t nameOffset = in.read(h + l.nameAt, 4);
        // The name and its terminator must fit in the name table: namesSize 20 and offset 15 leave
        // 5 bytes, too few for ".rsrc" plus its 0.
        if (nameOffset >= namesSize || namesSize - nameOffset < name.size() + 1) continue;
        const uint8_t* text = image.data() + namesAt + nameOffset;
        if (std::memcmp(text, name.data(), name.size()) != 0 || text[name.size()] != 0) continue;
        // The first section with the name decides: one with no bytes in the file yields nullopt
        // rather than a later match.
        if (in.read(h + l.typeAt, 4) == SHT_NOBITS) return std::nullopt;
        uint64_t at = in.read(h + l.offsetAt, w);
        uint64_t size = in.read(h + l.sizeAt, w);
        if (!in.has(at, size)) return std::nullopt;
        return image.subspan(at, size);
    }
    return std::nullopt;
}

}  // namespace platform::resources

// Top-level statements, names and options, string tables, icons, bitmaps and
// raw data. Dialogs, menus, accelerators and version blocks have files of
// their own.
#include "script_parser.h"

#include <fstream>
#include <sstream>

#include "image_files.h"
#include "platform/text/utf.h"

namespace rc {

using platform::text::toUtf8;

// Builds an ordinal id and leaves `name` empty, so equality compares only `ordinal`.
ResourceId ResourceId::number(uint16_t value) {
    ResourceId id;
    id.isOrdinal = true;
    id.ordinal = value;
    return id;
}

// Upper-cases only ASCII a–z and keeps every other character, so names match without regard to
// ASCII case: "lower" is stored as "LOWER".
ResourceId ResourceId::text(const std::u16string& value) {
    ResourceId id;
    id.isOrdinal = false;
    id.name = value;
    for (char16_t& c : id.name)
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    return id;
}

bool ResourceId::operator==(const ResourceId& other) const {
    // An ordinal never equals a name, even when the name's text is the same digits.
    return isOrdinal == other.isOrdinal && (isOrdinal ? ordinal == other.ordinal : name == other.name);
}

// Used in error messages: ordinals as decimal, names in double quotes.
std::string ResourceId::describe() const { return isOrdinal ? std::to_string(ordinal) : "\"" + toUtf8(name) + "\""; }

void ResourceSet::add(Resource resource) {
    // A linear scan over every resource so far. The same type and name are allowed again under
    // another language. Only a repeat of all three is refused, and the message names where the
    // first one was defined.
    for (const Resource& existing : resources_) {
        if (existing.type == resource.type && existing.name == resource.name && existing.language == resource.language)
            throw ScriptError(resource.where,
                              "resource " + resource.name.describe() + " of type " + resource.type.describe() +
                                  " is already defined at " + existing.where.text());
    }
    resources_.push_back(std::move(resource));
}

namespace {

struct TypeKeyword {
    const char* word;
    uint16_t type;
};

// Scanned in order by topLevelStatement. DIALOG and DIALOGEX map to the same type, and the caller
// tells them apart by the keyword. HTML has no named constant and is given its number directly.
const TypeKeyword kTypeKeywords[] = {
    {"ICON", kTypeIcon},       {"BITMAP", kTypeBitmap},       {"DIALOG", kTypeDialog},
    {"DIALOGEX", kTypeDialog}, {"MENU", kTypeMenu},           {"ACCELERATORS", kTypeAccelerator},
    {"RCDATA", kTypeRcData},   {"VERSIONINFO", kTypeVersion}, {"HTML", 23},
};

// Starting flags, before the script's memory keywords change them. Icons get moveable and
// discardable, and version blocks get moveable and pure. Every other type, including string tables
// and the 0 passed for a program's own types, gets all three.
uint16_t defaultMemoryFlags(uint16_t type) {
    switch (type) {
        case kTypeIcon: return kMoveable | kDiscardable;
        case kTypeVersion: return kMoveable | kPure;
        default: return kMoveable | kPure | kDiscardable;
    }
}

}  // namespace

// String tables are only collected while statements are read. Their resources are built
// afterwards, so strings from several STRINGTABLE statements of one language merge into shared
// blocks and are added after every other resource.
ResourceSet ScriptParser::parse() {
    while (!in_.atEnd()) topLevelStatement();

    // String tables: blocks of 16 strings, block n holding ids 16(n-1) to 16n-1.
    for (const auto& [language, byId] : strings_) {
        std::map<uint16_t, std::vector<const std::pair<const uint16_t, StringEntry>*>> blocks;
        // Block n holds ids 16(n-1) to 16n-1. For example, id 100 goes to block 7 (ids 96–111),
        // and id 65535 goes to block 4096, which still fits in 16 bits. The slot walk below relies
        // on `byId` yielding ids in ascending order.
        for (const auto& entry : byId) blocks[static_cast<uint16_t>(entry.first / 16 + 1)].push_back(&entry);
        for (const auto& [block, entries] : blocks) {
            ByteWriter out;
            size_t next = 0;
            // Every block has exactly 16 slots. Each string is a length word followed by its
            // UTF-16 units, with no terminator. An id with no string becomes a single zero word.
            for (uint16_t slot = 0; slot < 16; ++slot) {
                uint16_t id = static_cast<uint16_t>((block - 1) * 16 + slot);
                if (next < entries.size() && entries[next]->first == id) {
                    const std::u16string& text = entries[next]->second.text;
                    out.word(static_cast<uint16_t>(text.size()));
                    for (char16_t c : text) out.word(c);
                    ++next;
                } else {
                    out.word(0);
                }
            }
            Resource r;
            r.type = ResourceId::number(kTypeString);
            r.name = ResourceId::number(block);
            r.language = language;
            // These are the options of the first STRINGTABLE seen for this language, because
            // stringTable stores them with try_emplace. Options on later tables of the same
            // language do not reach the blocks.
            const CommonOptions& options = stringOptions_.at(language);
            r.memoryFlags = options.memoryFlags;
            r.version = options.version;
            r.characteristics = options.characteristics;
            r.data = out.take();
            // A block is reported at the location of its lowest-id string.
            r.where = entries.front()->second.where;
            set_.add(std::move(r));
        }
    }
    return std::move(set_);
}

void ScriptParser::topLevelStatement() {
    const Token& first = in_.peek();
    SourceLocation where = first.where;
    // A top-level LANGUAGE sets the default for every statement after it. It produces no resource.
    if (in_.acceptKeyword("LANGUAGE")) {
        language_ = languageArguments();
        return;
    }
    if (in_.acceptKeyword("STRINGTABLE")) {
        stringTable(where);
        return;
    }
    ResourceId name = resourceName("a resource name");
    const Token& typeToken = in_.peek();
    if (typeToken.kind == TokenKind::End) in_.fail("resource " + name.describe() + " has no type");
    // These types are refused before the known keywords are tried, so the error names the
    // unsupported type.
    for (const char* unsupported : {"CURSOR", "MENUEX", "FONT", "MESSAGETABLE", "DLGINCLUDE"})
        if (typeToken.isKeyword(unsupported)) in_.fail(std::string(unsupported) + " resources are not supported");

    for (const auto& keyword : kTypeKeywords) {
        if (!typeToken.isKeyword(keyword.word)) continue;
        bool extended = typeToken.isKeyword("DIALOGEX");
        in_.next();
        // The type keyword is consumed first. Memory keywords that follow it then adjust the
        // type's default flags, and the statement handler may read further option statements.
        CommonOptions options{defaultMemoryFlags(keyword.type), language_};
        memoryOptions(options);
        switch (keyword.type) {
            case kTypeIcon: icon(name, options, where); return;
            case kTypeBitmap: bitmap(name, options, where); return;
            case kTypeDialog: dialog(name, extended, options, where); return;
            case kTypeMenu: menu(name, options, where); return;
            case kTypeAccelerator: accelerators(name, options, where); return;
            case kTypeVersion: versionInfo(name, options, where); return;
            // RCDATA and HTML both end here as raw data with a numeric type.
            default: rawData(ResourceId::number(keyword.type), name, options, where); return;
        }
    }
    // A type of the program's own: a number or a name.
    ResourceId type;
    // A type that is not a keyword can be an identifier or a string, both upper-cased like names,
    // or a nonzero 16-bit number, as in "8 300 { 1L }".
    if (typeToken.kind == TokenKind::Identifier) {
        type = ResourceId::text(std::u16string(typeToken.text.begin(), typeToken.text.end()));
        in_.next();
    } else if (typeToken.kind == TokenKind::String) {
        type = ResourceId::text(in_.string("a resource type"));
    } else {
        uint16_t number = in_.word("a resource type");
        if (number == 0) in_.failAt(typeToken, "resource type 0 is not allowed");
        type = ResourceId::number(number);
    }
    CommonOptions options{defaultMemoryFlags(0), language_};
    memoryOptions(options);
    rawData(type, name, options, where);
}

ResourceId ScriptParser::resourceName(std::string_view what) {
    const Token& t = in_.peek();
    // A plain identifier is taken as a text name, not evaluated as a number.
    if (t.kind == TokenKind::Identifier) {
        in_.next();
        return ResourceId::text(std::u16string(t.text.begin(), t.text.end()));
    }
    if (t.kind == TokenKind::String) return ResourceId::text(in_.string(what));
    uint16_t number = in_.word(what);
    // 0 is refused because it cannot be looked up.
    if (number == 0) in_.failAt(t, "resource id 0 is not allowed (it cannot be looked up)");
    return ResourceId::number(number);
}

void ScriptParser::memoryOptions(CommonOptions& options) {
    // Keywords may come in any order and may repeat. A later one overrides an earlier one, so
    // "MOVEABLE FIXED" ends with the moveable bit cleared. SHARED and NONSHARED are accepted and
    // change nothing. The loop stops at the first other token.
    for (;;) {
        if (in_.acceptKeyword("DISCARDABLE")) options.memoryFlags |= kDiscardable;
        else if (in_.acceptKeyword("MOVEABLE")) options.memoryFlags |= kMoveable;
        else if (in_.acceptKeyword("FIXED")) options.memoryFlags &= static_cast<uint16_t>(~kMoveable);
        else if (in_.acceptKeyword("PURE")) options.memoryFlags |= kPure;
        else if (in_.acceptKeyword("IMPURE")) options.memoryFlags &= static_cast<uint16_t>(~kPure);
        else if (in_.acceptKeyword("PRELOAD")) options.memoryFlags |= kPreload;
        else if (in_.acceptKeyword("LOADONCALL")) options.memoryFlags &= static_cast<uint16_t>(~kPreload);
        else if (in_.acceptKeyword("SHARED") || in_.acceptKeyword("NONSHARED")) continue;
        else return;
    }
}

// Consumes at most one LANGUAGE, VERSION or CHARACTERISTICS statement and reports whether it did,
// so callers loop until it returns false.
bool ScriptParser::optionStatement(CommonOptions& options) {
    if (in_.acceptKeyword("LANGUAGE")) {
        options.language = languageArguments();
    } else if (in_.acceptKeyword("VERSION")) {
        options.version = in_.number("a version");
    } else if (in_.acceptKeyword("CHARACTERISTICS")) {
        options.characteristics = in_.number("characteristics");
    } else {
        return false;
    }
    return true;
}

uint16_t ScriptParser::languageArguments() {
    const Token& at = in_.peek();
    uint32_t primary = in_.number("a primary language");
    in_.expectPunct(",", "',' between the primary language and the sublanguage");
    uint32_t sub = in_.number("a sublanguage");
    // The primary language fills the low 10 bits and the sublanguage the high 6. For example,
    // "0x12, 0x01" gives (1 << 10) | 0x12 = 0x0412, and "9, 1" gives 0x0409.
    if (primary > 0x3FF || sub > 0x3F) in_.failAt(at, "language or sublanguage out of range");
    return static_cast<uint16_t>((sub << 10) | primary);
}

void ScriptParser::add(const ResourceId& type, const ResourceId& name, const CommonOptions& options, Bytes data,
                       const SourceLocation& where) {
    // Copies the options into a resource and leaves the duplicate check to ResourceSet::add.
    Resource r;
    r.type = type;
    r.name = name;
    r.language = options.language;
    r.memoryFlags = options.memoryFlags;
    r.version = options.version;
    r.characteristics = options.characteristics;
    r.data = std::move(data);
    r.where = where;
    set_.add(std::move(r));
}

void ScriptParser::stringTable(const SourceLocation& where) {
    CommonOptions options{defaultMemoryFlags(kTypeString), language_};
    memoryOptions(options);
    while (optionStatement(options)) {
    }
    in_.expectBlockStart("the string table");
    // Strings of one language share one map across all STRINGTABLE statements, so an id repeated
    // in another table is also refused.
    auto& table = strings_[options.language];
    stringOptions_.try_emplace(options.language, options);
    bool any = false;
    while (!in_.atBlockEnd()) {
        if (in_.atEnd()) in_.fail("string table without END");
        const Token& idToken = in_.peek();
        uint16_t id = in_.word("a string id");
        // The comma between the id and the text may be left out, as in "1 \"a\"".
        in_.optionalComma();
        std::u16string text = in_.string("the text of string " + std::to_string(id));
        // The length must fit the block's 16-bit length word.
        if (text.size() > 0xFFFF) in_.failAt(idToken, "string " + std::to_string(id) + " is too long");
        auto [it, inserted] = table.try_emplace(id, StringEntry{text, idToken.where});
        if (!inserted)
            in_.failAt(idToken, "string " + std::to_string(id) + " is already defined at " + it->second.where.text());
        any = true;
    }
    // Consumes the block end. An empty table is reported at the STRINGTABLE keyword.
    in_.next();
    if (!any) throw ScriptError(where, "empty string table");
}

std::string ScriptParser::dataFileName(std::string_view what) {
    const Token& t = in_.peek();
    if (t.kind != TokenKind::String)
        in_.fail("expected the file name of " + std::string(what) + ", found " + describe(t));
    in_.next();
    // Returns the string token's byte text unchanged. It is resolved to a path only in
    // readDataFile.
    return t.bytes;
}

Bytes ScriptParser::readDataFile(const Token& at, const std::string& name) {
    // Resolves relative to the folder of the naming file, then the include folders. Reads the
    // whole file as bytes, and an error names the file as the script wrote it.
    auto path = files_.findDataFile(name, at.where);
    std::ifstream file(path, std::ios::binary);
    if (!file) in_.failAt(at, "cannot read '" + name + "'");
    std::ostringstream content;
    content << file.rdbuf();
    std::string text = content.str();
    return Bytes(text.begin(), text.end());
}

void ScriptParser::icon(const ResourceId& name, CommonOptions options, const SourceLocation& where) {
    const Token& at = in_.peek();
    std::string file = dataFileName("an icon");
    Bytes content = readDataFile(at, file);
    std::vector<IconImage> images;
    std::string problem = parseIconFile(content, images);
    if (!problem.empty()) throw ScriptError(at.where, "'" + file + "': " + problem);

    ByteWriter group;
    // The group header: a zero reserved word, type 1, and the image count. Each image then gets a
    // 14-byte entry here and a resource of its own.
    group.word(0);
    group.word(1);
    group.word(static_cast<uint16_t>(images.size()));
    for (IconImage& image : images) {
        // Image ids come from a counter kept by the whole set, so a second ICON statement
        // continues from the first. In the tests, one group's images get 1 and 2, and the next
        // group's image gets 3.
        uint16_t id = set_.nextIconImageId();
        group.byte(image.width);
        group.byte(image.height);
        group.byte(image.colorCount);
        group.byte(0);
        group.word(image.planes);
        group.word(image.bitCount);
        group.dword(static_cast<uint32_t>(image.bytes.size()));
        group.word(id);
        CommonOptions imageOptions = options;
        // Image resources always carry the icon default flags. Only the group keeps the
        // statement's memory keywords, while language, version and characteristics carry over to
        // both.
        imageOptions.memoryFlags = defaultMemoryFlags(kTypeIcon);
        add(ResourceId::number(kTypeIcon), ResourceId::number(id), imageOptions, std::move(image.bytes), where);
    }
    add(ResourceId::number(kTypeGroupIcon), name, options, group.take(), where);
}

void ScriptParser::bitmap(const ResourceId& name, CommonOptions options, const SourceLocation& where) {
    const Token& at = in_.peek();
    std::string file = dataFileName("a bitmap");
    Bytes content = readDataFile(at, file);
    Bytes packed;
    std::string problem = bitmapWithoutFileHeader(content, packed);
    if (!problem.empty()) throw ScriptError(at.where, "'" + file + "': " + problem);
    add(ResourceId::number(kTypeBitmap), name, options, std::move(packed), where);
}

void ScriptParser::rawData(const ResourceId& type, const ResourceId& name, CommonOptions options,
                           const SourceLocation& where) {
    // Option statements may come before either a file name or an inline block. A string at this
    // point is always a file name, so inline strings need a BEGIN/END block.
    while (optionStatement(options)) {
    }
    if (in_.peek().kind == TokenKind::String) {
        const Token& at = in_.peek();
        std::string file = dataFileName("the data");
        add(type, name, options, readDataFile(at, file), where);
        return;
    }
    add(type, name, options, inlineData(), where);
}

Bytes ScriptParser::inlineData() {
    in_.expectBlockStart("the data");
    ByteWriter out;
    while (!in_.atBlockEnd()) {
        if (in_.atEnd()) in_.fail("data without END");
        const Token& t = in_.peek();
        if (t.kind == TokenKind::String) {
            in_.next();
            // Strings add no terminator. Wide literals give one word per UTF-16 unit, and narrow
            // literals give one byte per byte. So "ab" adds 2 bytes and L"c" adds 2 more.
            if (t.wideLiteral) {
                for (char16_t c : t.wide) out.word(c);
            } else {
                for (char c : t.bytes) out.byte(static_cast<uint8_t>(c));
            }
        } else {
            bool isLong = false;
            uint32_t value = in_.number("a data item", &isLong);
            // A number with an L suffix is written as a DWORD and any other number as a WORD.
            // Commas between items are optional.
            if (isLong) {
                out.dword(value);
            } else {
                // Read as signed, a word item may be -32768 to 65535. For example, -1 arrives as
                // 0xFFFFFFFF, becomes -1 and is written FF FF, while 70000 is refused.
                int32_t asSigned = static_cast<int32_t>(value);
                if (asSigned < -32768 || asSigned > 65535)
                    in_.failAt(t,
                               "data item " + std::to_string(asSigned) +
                                   " does not fit in a WORD (write it with an L suffix)");
                out.word(static_cast<uint16_t>(value));
            }
        }
        in_.optionalComma();
    }
    in_.next();
    return out.take();
}

}  // namespace rc

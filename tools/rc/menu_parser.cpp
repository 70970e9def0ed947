// MENU (the menu template: a header, then items, pop-ups followed by their
// own items, the last item of every level marked) and ACCELERATORS (entries of
// eight bytes, the last marked).
#include <cctype>

#include "script_parser.h"

namespace rc {

namespace {

// Bits of a menu item's flags word; kPopup marks an item whose own items follow it, and kLastItem
// marks the final item of each level.
enum : uint16_t {
    kGrayed = 0x0001,
    kInactive = 0x0002,
    kChecked = 0x0008,
    kPopup = 0x0010,
    kMenuBarBreak = 0x0020,
    kMenuBreak = 0x0040,
    kLastItem = 0x0080,
    kHelp = 0x4000,
};

struct MenuFlagWord {
    const char* word;
    uint16_t flag;
};
const MenuFlagWord kMenuFlags[] = {{"CHECKED", kChecked},           {"GRAYED", kGrayed},       {"INACTIVE", kInactive},
                                   {"MENUBARBREAK", kMenuBarBreak}, {"MENUBREAK", kMenuBreak}, {"HELP", kHelp}};

// Reads flag keywords in any order, each optionally after a comma, until a full pass over the
// table matches none; a repeated keyword just sets its bit again.
uint16_t menuFlags(TokenStream& in) {
    uint16_t flags = 0;
    for (;;) {
        in.optionalComma();
        bool found = false;
        for (const auto& f : kMenuFlags)
            if (in.acceptKeyword(f.word)) {
                flags |= f.flag;
                found = true;
            }
        if (!found) return flags;
    }
}

// Items up to END; the last one carries the end mark.
void menuItems(TokenStream& in, ByteWriter& out) {
    in.expectBlockStart("the menu's items");
    // Offset of the flags word of the latest item at this level; it stays SIZE_MAX while no item
    // has been read, which is how an empty menu is detected.
    size_t lastFlagsAt = SIZE_MAX;
    while (!in.atBlockEnd()) {
        if (in.atEnd()) in.fail("menu without END");
        const Token& statement = in.next();
        // Recorded before the item is written, so for a pop-up it points at the pop-up's own
        // flags, not at those of its nested items.
        lastFlagsAt = out.size();
        if (statement.isKeyword("MENUITEM")) {
            if (in.acceptKeyword("SEPARATOR")) {
                // A separator is written as three zero words.
                out.word(0);
                out.word(0);
                out.word(0);
                continue;
            }
            std::u16string text = in.string("the item's text");
            in.expectPunct(",", "',' before the item's command id");
            uint16_t id = in.word("the item's command id");
            uint16_t flags = menuFlags(in);
            out.word(flags);
            out.word(id);
            out.text(text);
        } else if (statement.isKeyword("POPUP")) {
            std::u16string text = in.string("the pop-up's text");
            uint16_t flags = menuFlags(in);
            // A pop-up carries no command id: its flags with kPopup, its text, then its nested
            // level through recursion.
            out.word(flags | kPopup);
            out.text(text);
            menuItems(in, out);
        } else {
            in.failAt(statement, "expected MENUITEM or POPUP, found " + describe(statement));
        }
    }
    if (lastFlagsAt == SIZE_MAX) in.fail("empty menu");
    // Consumes the END that atBlockEnd found.
    in.next();
    const Bytes& bytes = out.bytes();
    // The little-endian word is read back and kLastItem added: a CHECKED last item's 0x0008
    // becomes 0x0088.
    out.patchWord(lastFlagsAt, static_cast<uint16_t>((bytes[lastFlagsAt] | (bytes[lastFlagsAt + 1] << 8)) | kLastItem));
}

enum : uint16_t { kVirtKey = 0x01, kNoInvert = 0x02, kShift = 0x04, kControl = 0x08, kAlt = 0x10, kLastEntry = 0x80 };

}  // namespace

// Option statements are consumed first; the two zero header words must precede the items.
void ScriptParser::menu(const ResourceId& name, CommonOptions options, const SourceLocation& where) {
    while (optionStatement(options)) {
    }
    ByteWriter out;
    out.word(0);  // version
    out.word(0);  // header size
    menuItems(in_, out);
    add(ResourceId::number(kTypeMenu), name, options, out.take(), where);
}

void ScriptParser::accelerators(const ResourceId& name, CommonOptions options, const SourceLocation& where) {
    while (optionStatement(options)) {
    }
    in_.expectBlockStart("the accelerator table");
    ByteWriter out;
    while (!in_.atBlockEnd()) {
        if (in_.atEnd()) in_.fail("accelerator table without END");
        const Token& event = in_.peek();
        uint16_t key = 0;
        bool controlCharacter = false;
        std::u16string text;
        if (event.kind == TokenKind::String) {
            text = in_.string("the key");
            // '^' and a letter give a control character: "^a" becomes 'A' (0x41), minus 0x40 is 1;
            // characters outside '@'..'_' fail.
            if (text.size() == 2 && text[0] == u'^') {
                char16_t letter = static_cast<char16_t>(std::toupper(text[1]));
                if (letter < u'@' || letter > u'_') in_.failAt(event, "\"^\" needs a letter");
                key = static_cast<uint16_t>(letter - 0x40);  // "^C" is Ctrl+C: character 3
                controlCharacter = true;
            } else if (text.size() == 1) {
                key = text[0];
            } else {
                in_.failAt(event, "the key must be one character or ^ and a letter");
            }
        } else {
            key = in_.word("the key");
        }
        in_.expectPunct(",", "',' before the command id");
        uint16_t command = in_.word("the command id");
        uint16_t flags = 0;
        // ASCII sets no bit; it only serves to refuse a combination with VIRTKEY.
        bool ascii = false;
        for (;;) {
            in_.optionalComma();
            if (in_.acceptKeyword("VIRTKEY")) flags |= kVirtKey;
            else if (in_.acceptKeyword("ASCII")) ascii = true;
            else if (in_.acceptKeyword("NOINVERT")) flags |= kNoInvert;
            else if (in_.acceptKeyword("SHIFT")) flags |= kShift;
            else if (in_.acceptKeyword("CONTROL")) flags |= kControl;
            else if (in_.acceptKeyword("ALT")) flags |= kAlt;
            else break;
        }
        if (ascii && (flags & kVirtKey)) in_.failAt(event, "an accelerator is either ASCII or VIRTKEY");
        if ((flags & kVirtKey) && controlCharacter) in_.failAt(event, "\"^\" keys are characters: not with VIRTKEY");
        // A virtual key written as a letter is the key of the upper-case letter.
        if ((flags & kVirtKey) && !text.empty() && key < 0x80) key = static_cast<uint16_t>(std::toupper(key));
        // Every entry is four words, eight bytes: flags, key, command and a zero word.
        out.word(flags);
        out.word(key);
        out.word(command);
        out.word(0);
    }
    in_.next();
    // An empty table must be refused here, or out.size() - 8 below would wrap around.
    if (out.size() == 0) throw ScriptError(where, "empty accelerator table");
    size_t last = out.size() - 8;
    // Reading only the low byte suffices because every flag bit, kLastEntry included, lies in it.
    out.patchWord(last, static_cast<uint16_t>(out.bytes()[last] | kLastEntry));
    add(ResourceId::number(kTypeAccelerator), name, options, out.take(), where);
}

}  // namespace rc

// The automation API's registry operations.
#include <winreg.h>

#include "test_support.h"

namespace sim {
namespace {

using testing::BootedTerminal;
using testing::TempFolder;
using testing::writeFile;

using TerminalRegistry = BootedTerminal;

TEST_F(TerminalRegistry, SetThenGetKeepsTypeAndBytes) {
    // Each type is tested at its edges: the smallest and largest dword, an empty string, a string
    // with a backslash and non-ASCII text, an expand string kept unexpanded, multi-strings with a
    // blank inside and with no strings, and empty and non-empty binary.
    const RegValue values[] = {
        RegValue::dword(0),
        RegValue::dword(0xFFFFFFFF),
        RegValue::sz(""),
        RegValue::sz("Tern 70 \\ 한국어"),
        RegValue::expandSz("%Temp%"),
        RegValue::multiSz({"a", "b c"}),
        RegValue::multiSz({}),
        RegValue::binary({}),
        RegValue::binary({0, 1, 0xff}),
    };
    for (const auto& value : values) {
        // Every value overwrites the one before it under the same name, so its type must change
        // with it. regValue must return an equal value, and regGet must print one line equal to
        // describe().
        ASSERT_OK(terminal.regSet("HKLM\\Norvane\\Test", "Value", value));
        EXPECT_EQ(terminal.regValue("HKLM\\Norvane\\Test", "Value"), value) << value.describe();
        auto shown = terminal.regGet("HKLM\\Norvane\\Test", "Value");
        ASSERT_OK(shown);
        EXPECT_EQ(shown.output, std::vector<std::string>{value.describe()});
    }
}

TEST_F(TerminalRegistry, NamesKeysInFullOrShortUnderEveryRoot) {
    // The key is written under its long root name and read back under the short one.
    ASSERT_OK(terminal.regSet("HKEY_LOCAL_MACHINE\\A\\B", "v", RegValue::dword(1)));
    EXPECT_OK(terminal.expectReg("HKLM\\A\\B", "v", DWORD(1)));
    EXPECT_OK(terminal.expectReg("hklm\\a\\b\\", "V", DWORD(1)));  // case and a trailing backslash
    // Every root accepts both spellings. The empty name is the key's default value, and the root's
    // own name serves as the string stored there.
    for (const char* root : {"HKCU", "HKEY_CURRENT_USER", "HKCR", "HKEY_CLASSES_ROOT"}) {
        std::string key = std::string(root) + "\\K";
        ASSERT_OK(terminal.regSet(key, "", RegValue::sz(root)));  // the default value
        EXPECT_OK(terminal.expectReg(key, "", root));
    }
    // Writing K under HKCU and HKCR left nothing under HKLM, so the roots stay apart.
    EXPECT_OK(terminal.expectNoReg("HKLM\\K"));
    // Refused keys: no root, an unknown root, an empty component from a doubled backslash, a
    // leading backslash, and an empty name.
    for (const char* bad : {"Norvane", "HKXX\\Norvane", "HKLM\\\\Norvane", "\\HKLM\\Norvane", ""}) {
        auto result = terminal.regSet(bad, "v", RegValue::dword(1));
        EXPECT_FALSE(result.ok) << bad;
        EXPECT_NE(result.message.find("is not a registry key"), std::string::npos) << result.message;
    }
}

TEST_F(TerminalRegistry, DeletesValuesAndWholeKeys) {
    // Writing the deepest key creates Tree and Branch along the way.
    ASSERT_OK(terminal.regSet("HKLM\\Tree\\Branch\\Leaf", "v", RegValue::dword(1)));
    ASSERT_OK(terminal.regSet("HKLM\\Tree", "keep", RegValue::dword(2)));
    ASSERT_OK(terminal.regSet("HKLM\\Tree", "drop", RegValue::dword(3)));

    // Deleting one value leaves its siblings in place. Deleting it again fails because it is gone.
    EXPECT_OK(terminal.regDelete("HKLM\\Tree", "drop"));
    EXPECT_OK(terminal.expectNoReg("HKLM\\Tree", "drop"));
    EXPECT_OK(terminal.expectReg("HKLM\\Tree", "keep", DWORD(2)));
    EXPECT_FALSE(terminal.regDelete("HKLM\\Tree", "drop").ok) << "a missing value was deleted";

    // Deleting a key takes its subkeys with it, so Leaf's value disappears too.
    EXPECT_OK(terminal.regDelete("HKLM\\Tree"));
    EXPECT_OK(terminal.expectNoReg("HKLM\\Tree"));
    EXPECT_OK(terminal.expectNoReg("HKLM\\Tree\\Branch\\Leaf", "v"));
    EXPECT_FALSE(terminal.regDelete("HKLM\\Tree").ok) << "a missing key was deleted";

    // A root cannot be deleted, and the preset Norvane key under it survives the attempt.
    auto root = terminal.regDelete("HKLM");
    EXPECT_FALSE(root.ok);
    EXPECT_OK(terminal.expectReg("HKLM\\Norvane", "ModelName", "Tern 70"));
}

TEST_F(TerminalRegistry, ExpectationsSayWhatTheyFound) {
    ASSERT_OK(terminal.regSet("HKLM\\E", "n", RegValue::dword(16)));
    ASSERT_OK(terminal.regSet("HKLM\\E", "s", RegValue::sz("Tern 70")));
    struct Case {
        Result result;
        const char* message;  // empty: passes
    };
    // A dword compares equal to its number or to its hex text such as "0x10". A string compares
    // exactly, so a trailing blank fails. The messages show the long root and the value found, or
    // say that the value or key is missing.
    const Case cases[] = {
        {terminal.expectReg("HKLM\\E", "n", DWORD(16)), ""},
        {terminal.expectReg("HKLM\\E", "n", "0x10"), ""},
        {terminal.expectReg("HKLM\\E", "n", DWORD(17)),
         "expected HKEY_LOCAL_MACHINE\\E \"n\" = 17, found dword 0x00000010 (16)"},
        {terminal.expectReg("HKLM\\E", "n", "sixteen"),
         "expected HKEY_LOCAL_MACHINE\\E \"n\" = sixteen, found dword 0x00000010 (16)"},
        {terminal.expectReg("HKLM\\E", "s", "Tern 70"), ""},
        {terminal.expectReg("HKLM\\E", "s", "Tern 70 "),
         "expected HKEY_LOCAL_MACHINE\\E \"s\" = Tern 70 , found sz \"Tern 70\""},
        {terminal.expectReg("HKLM\\E", "missing", DWORD(1)),
         "expected HKEY_LOCAL_MACHINE\\E \"missing\" = 1, found no such value"},
        {terminal.expectReg("HKLM\\Missing", "n", DWORD(1)),
         "expected HKEY_LOCAL_MACHINE\\Missing \"n\" = 1, found no such key"},
        {terminal.expectNoReg("HKLM\\E"), "expected no key HKEY_LOCAL_MACHINE\\E, found the key exists"},
        {terminal.expectNoReg("HKLM\\E", "n"),
         "expected no value \"n\" in HKEY_LOCAL_MACHINE\\E, found dword 0x00000010 (16)"},
        {terminal.expectNoReg("HKLM\\E", "missing"), ""},
        {terminal.expectNoReg("HKLM\\Missing", "n"), ""},
    };
    // An empty message means the case must pass; otherwise it must fail with exactly that message.
    for (const auto& c : cases) {
        if (*c.message == 0) {
            EXPECT_TRUE(c.result.ok) << c.result.message;
        } else {
            EXPECT_FALSE(c.result.ok) << c.message;
            EXPECT_EQ(c.result.message, c.message);
        }
    }
}

TEST_F(TerminalRegistry, ExportsWhatImportRestores) {
    // The .reg file lives in a temporary folder on the host, not on the device.
    TempFolder host;
    ASSERT_OK(terminal.regSet("HKLM\\Norvane\\Saved", "n", RegValue::dword(7)));
    ASSERT_OK(terminal.regSet("HKLM\\Norvane\\Saved\\Deep", "list", RegValue::multiSz({"x", "y"})));
    // Export takes the key together with its subkeys. After the key is deleted, import rebuilds
    // both levels with their value types.
    ASSERT_OK(terminal.regExport("HKLM\\Norvane\\Saved", host / "saved.reg"));
    ASSERT_OK(terminal.regDelete("HKLM\\Norvane\\Saved"));
    ASSERT_OK(terminal.regImport(host / "saved.reg"));
    EXPECT_OK(terminal.expectReg("HKLM\\Norvane\\Saved", "n", DWORD(7)));
    EXPECT_OK(terminal.expectReg("HKLM\\Norvane\\Saved\\Deep", "list", std::vector<std::string>{"x", "y"}));

    // Exporting a missing key fails, and the message names the key by its long root.
    auto missing = terminal.regExport("HKLM\\Nowhere", host / "nowhere.reg");
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.message.find("HKEY_LOCAL_MACHINE\\Nowhere"), std::string::npos) << missing.message;
}

TEST_F(TerminalRegistry, RefusesAMalformedFileWhole) {
    TempFolder host;
    // The fifth line of the file holds data that is not hex, while the line before it is valid.
    // The import fails citing the file and that line, and the Half key is never created, so even
    // the good value is not written.
    writeFile(host / "half.reg", "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Half]\n\"good\"=dword:00000001\n\"bad\"=hex:zz\n");
    auto result = terminal.regImport(host / "half.reg");
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.message.find("half.reg:5"), std::string::npos) << result.message;
    EXPECT_OK(terminal.expectNoReg("HKLM\\Half"));
}

TEST_F(TerminalRegistry, DataTooLargeForAValueIsRefusedSayingSo) {
    // One byte over 4096 is refused, and the message gives both sizes; exactly 4096 bytes is
    // accepted.
    auto big = terminal.regSet("HKLM\\Norvane\\Test", "Big", RegValue::binary(std::vector<BYTE>(4097, 1)));
    EXPECT_FALSE(big.ok);
    EXPECT_NE(big.message.find("its data is 4097 bytes, and a value holds at most 4096"), std::string::npos)
        << big.message;
    EXPECT_OK(terminal.regSet("HKLM\\Norvane\\Test", "Big", RegValue::binary(std::vector<BYTE>(4096, 1))));
}

}  // namespace
}  // namespace sim

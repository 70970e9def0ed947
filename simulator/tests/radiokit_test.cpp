// The substitute Radiokit.dll as the switch programs call it: loaded by name,
// its functions looked up by export name, the radio state kept by the
// simulated hardware so that every process sees the same radios, the fault
// switches, the call record, and the partial and missing library.
#include <windows.h>

#include "test_support.h"

namespace sim {
namespace {

using PFN_SETPOWERCONTROL = int (*)(int);
using PFN_GETPOWERCONTROL = int (*)(int*);

constexpr int kUntouched = 0x5EEDBEEF;

// Radiokit loaded on the test's own thread, released at the end.
class LoadedRadiokit {
public:
    LoadedRadiokit() : module_(LoadLibraryW(u"Radiokit.dll")) {}
    ~LoadedRadiokit() {
        if (module_) FreeLibrary(module_);
    }
    LoadedRadiokit(const LoadedRadiokit&) = delete;
    LoadedRadiokit& operator=(const LoadedRadiokit&) = delete;

    HMODULE module() const { return module_; }
    FARPROC find(const char16_t* name) const { return GetProcAddressW(module_, name); }
    PFN_SETPOWERCONTROL set(const char16_t* name) const { return reinterpret_cast<PFN_SETPOWERCONTROL>(find(name)); }
    PFN_GETPOWERCONTROL get(const char16_t* name) const { return reinterpret_cast<PFN_GETPOWERCONTROL>(find(name)); }

private:
    HMODULE module_;
};

class Radiokit : public testing::BootedTerminal {
protected:
    RadioHardware& radios() { return device.peripherals().radios(); }
};

TEST_F(Radiokit, FollowsTheCallContractForBothRadios) {
    LoadedRadiokit library;
    ASSERT_NE(library.module(), nullptr) << GetLastError();
    struct Pair {
        Radio radio;
        const char16_t* setName;
        const char16_t* getName;
    };
    for (const Pair& pair : {Pair{Radio::Wlan, u"SetWLANPowerControl", u"GetWLANPowerControl"},
                             Pair{Radio::Bluetooth, u"SetBTPowerControl", u"GetBTPowerControl"}}) {
        SCOPED_TRACE(std::string(radioName(pair.radio)));
        auto set = library.set(pair.setName);
        auto get = library.get(pair.getName);
        ASSERT_TRUE(set && get);

        struct Step {
            const char* what;
            int setArgument;  // -100: no set call
            int setResult;
            int getResult;
            int state;  // kUntouched: the out-argument keeps its value
        };
        const Step steps[] = {
            {"switch on", 1, 1, 0, 1},
            {"switch on again", 1, 1, 0, 1},
            {"switch off", 0, 1, 0, 0},
            {"an argument other than 0 and 1 fails", 2, 0, 0, 0},
            {"and so does a negative one", -1, 0, 0, 0},
            {"switch on", 1, 1, 0, 1},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            EXPECT_EQ(set(step.setArgument), step.setResult);
            int state = kUntouched;
            EXPECT_EQ(get(&state), step.getResult);
            EXPECT_EQ(state, step.state);
        }
        // No place to write the state: it cannot be told.
        EXPECT_EQ(get(nullptr), -1);
    }
    // Each radio has its own power.
    EXPECT_EQ(radios().power(Radio::Wlan), RadioPower::On);
    EXPECT_EQ(library.set(u"SetBTPowerControl")(0), 1);
    EXPECT_EQ(radios().power(Radio::Wlan), RadioPower::On);
    EXPECT_EQ(radios().power(Radio::Bluetooth), RadioPower::Off);
}

TEST_F(Radiokit, SwitchesMakeItMisbehave) {
    LoadedRadiokit library;
    auto set = library.set(u"SetWLANPowerControl");
    auto get = library.get(u"GetWLANPowerControl");
    ASSERT_TRUE(set && get);

    // State unknown: -1 and the out-argument untouched; a switch that works
    // makes the state known again.
    ASSERT_OK(terminal.radioPower(Radio::Wlan, RadioPower::Unknown));
    int state = kUntouched;
    EXPECT_EQ(get(&state), -1);
    EXPECT_EQ(state, kUntouched);
    EXPECT_EQ(set(0), 1);
    EXPECT_EQ(get(&state), 0);
    EXPECT_EQ(state, 0);

    // Switching fails: 0, and the radio stays as it was.
    ASSERT_OK(terminal.radioSwitchFails(Radio::Wlan, true));
    EXPECT_EQ(set(1), 0);
    EXPECT_EQ(radios().power(Radio::Wlan), RadioPower::Off);
    EXPECT_EQ(library.set(u"SetBTPowerControl")(1), 1) << "the other radio still switches";
    ASSERT_OK(terminal.radioSwitchFails(Radio::Wlan, false));
    EXPECT_EQ(set(1), 1);
    EXPECT_EQ(radios().power(Radio::Wlan), RadioPower::On);

    // A forced query result: returned as it is; the state goes with it when it
    // is known, except with -1.
    struct Forced {
        RadioPower power;
        LONG result;
        int state;  // what the out-argument holds afterwards
    };
    for (const Forced& f : {Forced{RadioPower::On, 5, 1}, Forced{RadioPower::Off, -7, 0},
                            Forced{RadioPower::On, -1, kUntouched}, Forced{RadioPower::Unknown, 2, kUntouched}}) {
        SCOPED_TRACE(std::to_string(f.result));
        ASSERT_OK(terminal.radioPower(Radio::Wlan, f.power));
        ASSERT_OK(terminal.radioQueryResult(Radio::Wlan, f.result));
        state = kUntouched;
        EXPECT_EQ(get(&state), f.result);
        EXPECT_EQ(state, f.state);
    }
    ASSERT_OK(terminal.radioQueryResult(Radio::Wlan, std::nullopt));
    EXPECT_EQ(get(&state), -1) << "unknown again without the forced result";
    ASSERT_OK(terminal.radioPower(Radio::Wlan, RadioPower::On));

    // Switching takes its time on the device clock.
    ASSERT_OK(terminal.radioDelay(Radio::Wlan, 700));
    const DWORD before = GetTickCount();
    EXPECT_EQ(set(0), 1);
    EXPECT_GE(GetTickCount() - before, 700u);
    EXPECT_EQ(radios().power(Radio::Wlan), RadioPower::Off);
}

TEST_F(Radiokit, RecordsEveryCallWithItsArgumentAndResult) {
    LoadedRadiokit library;
    auto set = library.set(u"SetWLANPowerControl");
    auto get = library.get(u"GetBTPowerControl");
    ASSERT_TRUE(set && get);
    EXPECT_OK(terminal.expectRadioCalls({"none"}));
    int state = 0;
    get(&state);
    set(1);
    set(7);
    ASSERT_OK(terminal.radioPower(Radio::Bluetooth, RadioPower::Unknown));
    get(&state);
    EXPECT_OK(terminal.expectRadioCalls({"GetBTPowerControl", "->", "0,", "SetWLANPowerControl(1)", "->", "1,",
                                         "SetWLANPowerControl(7) -> 0,", "GetBTPowerControl -> -1"}));
    const Result wrong = terminal.expectRadioCalls({"GetBTPowerControl -> 0"});
    EXPECT_FALSE(wrong.ok);
    EXPECT_EQ(wrong.message,
              "expected Radiokit calls GetBTPowerControl -> 0, found GetBTPowerControl -> 0, "
              "SetWLANPowerControl(1) -> 1, SetWLANPowerControl(7) -> 0, GetBTPowerControl -> -1");
    ASSERT_OK(terminal.radioClear());
    EXPECT_OK(terminal.expectRadioCalls({"none"}));
}

TEST_F(Radiokit, TheRadiosBelongToTheHardwareNotToAProcess) {
    LoadedRadiokit library;
    // One process switches WLAN off through its own copy of the library;
    // another, and the test's thread, find it off.
    ASSERT_OK(terminal.start("ProofApp", {"radiokit", "set", "wlan", "0"}));
    ASSERT_OK(terminal.waitExit("ProofApp"));
    EXPECT_OK(terminal.expectExit("ProofApp", 101));
    ASSERT_OK(terminal.start("ProofApp", {"radiokit", "get", "wlan"}));
    ASSERT_OK(terminal.waitExit("ProofApp"));
    EXPECT_OK(terminal.expectExit("ProofApp", 100));
    EXPECT_OK(terminal.expectLog("ProofApp: GetWLANPowerControl -> 0, state 0"));
    int state = kUntouched;
    EXPECT_EQ(library.get(u"GetWLANPowerControl")(&state), 0);
    EXPECT_EQ(state, 0);
    EXPECT_OK(terminal.expectRadio(Radio::Wlan, RadioPower::Off));
    EXPECT_OK(
        terminal.expectRadioCalls({"SetWLANPowerControl(0) -> 1, GetWLANPowerControl -> 0, GetWLANPowerControl -> 0"}));
}

TEST_F(Radiokit, IsPartialOrMissingWhenTold) {
    // A process that has the library loaded keeps its copy, so each build is
    // loaded here only after it was installed.
    // The partial build: each program finds its set function but not its get function.
    ASSERT_OK(terminal.radiokitInstall(Terminal::RadiokitBuild::Partial));
    {
        LoadedRadiokit partial;
        ASSERT_NE(partial.module(), nullptr);
        EXPECT_NE(partial.find(u"SetWLANPowerControl"), nullptr);
        EXPECT_NE(partial.find(u"SetBTPowerControl"), nullptr);
        SetLastError(0);
        EXPECT_EQ(partial.find(u"GetWLANPowerControl"), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
        EXPECT_EQ(partial.find(u"GetBTPowerControl"), nullptr);
        // What it has works on the same radios.
        EXPECT_EQ(partial.set(u"SetBTPowerControl")(1), 1);
        EXPECT_OK(terminal.expectRadio(Radio::Bluetooth, RadioPower::On));
    }

    ASSERT_OK(terminal.radiokitRemove());
    SetLastError(0);
    EXPECT_EQ(LoadLibraryW(u"Radiokit.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    EXPECT_OK(terminal.radiokitRemove()) << "removing what is not there is fine";

    ASSERT_OK(terminal.radiokitInstall(Terminal::RadiokitBuild::Full));
    LoadedRadiokit full;
    ASSERT_NE(full.module(), nullptr);
    for (const char16_t* name :
         {u"SetWLANPowerControl", u"GetWLANPowerControl", u"SetBTPowerControl", u"GetBTPowerControl"}) {
        EXPECT_NE(full.find(name), nullptr);
    }
    // Nothing but the four: the hardware protocol stays inside.
    EXPECT_EQ(full.find(u"DllMain"), nullptr);
}

TEST_F(Radiokit, AnswersNothingWithoutItsHardware) {
    LoadedRadiokit library;
    auto set = library.set(u"SetWLANPowerControl");
    auto get = library.get(u"GetWLANPowerControl");
    ASSERT_TRUE(set && get);
    ASSERT_TRUE(platform::files::unregisterStreamDriver(RadioHardware::kName));
    int state = kUntouched;
    EXPECT_EQ(get(&state), -1);
    EXPECT_EQ(state, kUntouched);
    EXPECT_EQ(set(0), 0);
}

}  // namespace
}  // namespace sim

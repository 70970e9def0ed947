// The terminal's WLAN and Bluetooth radios behind the stream device "RDO1:",
// which the substitute Radiokit.dll calls (simulator/radiokit/radio_protocol.h).
//
// The hardware owns what must outlive any one process: each radio's power and
// the switches that make it misbehave (its state cannot be told, switching
// fails, switching takes time), and the record of the library's calls, named
// by the library function that made them.
//
// - A radio whose state is unknown fails every query; a successful switch
//   makes its state known again.
// - Switching accepts 0 (off) and 1 (on); any other value fails and changes
//   nothing. Failing switches change nothing either.
// - The switch delay passes in device time on the calling thread, before the
//   radio switches; the call is recorded when it returns.
// - A forced query result makes the state query return that value instead of
//   0 (or -1 for an unknown state); the state still goes with it when known.
//
// Thread: any.
#pragma once

#include <windef.h>

#include <array>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/stream_driver.h"

namespace sim {

enum class Radio { Wlan, Bluetooth };
enum class RadioPower { Off, On, Unknown };

// "wlan", "bt"; and back (nothing for any other word).
std::string_view radioName(Radio radio);
std::optional<Radio> radioNamed(std::string_view name);
std::string_view powerName(RadioPower power);  // "off", "on", "unknown"

// One call of a Radiokit function as the hardware saw it.
struct RadioCall {
    std::string function;          // "SetWLANPowerControl"
    std::optional<LONG> argument;  // the set functions' argument
    LONG result = 0;

    // "GetWLANPowerControl -> 0", "SetWLANPowerControl(1) -> 1"
    std::string describe() const;
};

class RadioHardware final : public platform::files::StreamDriver {
public:
    static constexpr std::u16string_view kName = u"RDO1:";
    // At power-on: WLAN on, Bluetooth off, both answering at once.
    static constexpr RadioPower kInitialWlan = RadioPower::On;
    static constexpr RadioPower kInitialBluetooth = RadioPower::Off;

    OpenResult open(DWORD access, DWORD shareMode) override;

    void setPower(Radio radio, RadioPower power);
    RadioPower power(Radio radio) const;
    void setSwitchFails(Radio radio, bool fails);
    void setSwitchDelay(Radio radio, DWORD deviceMs);
    // nullopt: the query returns 0, or -1 when the state is unknown.
    void setQueryResult(Radio radio, std::optional<LONG> result);

    std::vector<RadioCall> calls() const;
    void clearCalls();

    // The library's two requests. The query's answer: what the library
    // returns, and the power (1 on, 0 off) when the state is known; -1 when
    // the caller gave no place for it (canAnswer false).
    struct QueryAnswer {
        LONG result = 0;
        std::optional<LONG> power;
    };
    QueryAnswer query(Radio radio, bool canAnswer = true);
    bool switchPower(Radio radio, LONG power);

private:
    struct RadioState {
        RadioPower power;
        bool switchFails = false;
        DWORD delayMs = 0;
        std::optional<LONG> queryResult{};
    };
    RadioState& state(Radio radio) { return radios_[static_cast<size_t>(radio)]; }
    const RadioState& state(Radio radio) const { return radios_[static_cast<size_t>(radio)]; }
    void record(RadioCall call);

    mutable std::mutex mutex_;
    std::array<RadioState, 2> radios_{RadioState{kInitialWlan}, RadioState{kInitialBluetooth}};
    std::vector<RadioCall> calls_;
};

}  // namespace sim

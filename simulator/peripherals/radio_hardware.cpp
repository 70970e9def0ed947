#include "simulator/peripherals/radio_hardware.h"

#include <windows.h>

#include <cstring>

#include "simulator/radiokit/radio_protocol.h"

namespace sim {
namespace {

using platform::files::StreamResult;

std::string functionName(bool set, Radio radio) {
    return std::string(set ? "Set" : "Get") + (radio == Radio::Wlan ? "WLAN" : "BT") + "PowerControl";
}

std::optional<Radio> radioOf(DWORD code) {
    if (code == RADIO_WLAN) return Radio::Wlan;
    if (code == RADIO_BLUETOOTH) return Radio::Bluetooth;
    return std::nullopt;
}

class RadioContext final : public platform::files::StreamOpenContext {
public:
    explicit RadioContext(RadioHardware& hardware) : hardware_(hardware) {}

    StreamResult ioControl(DWORD code, void* in, DWORD inLength, void* out, DWORD outLength,
                           DWORD* bytesReturned) override {
        if (!in || inLength < sizeof(RADIO_POWER_REQUEST)) return StreamResult::failure(ERROR_INVALID_PARAMETER);
        RADIO_POWER_REQUEST request;
        std::memcpy(&request, in, sizeof request);
        const auto radio = radioOf(request.dwRadio);
        if (!radio) return StreamResult::failure(ERROR_INVALID_PARAMETER);

        if (code == IOCTL_RADIO_GET_POWER) {
            LONG* power = out && outLength >= sizeof(LONG) ? static_cast<LONG*>(out) : nullptr;
            if (!hardware_.query(*radio, power)) return StreamResult::failure(ERROR_NOT_READY);
            if (bytesReturned) *bytesReturned = sizeof(LONG);
            return StreamResult::success();
        }
        if (code == IOCTL_RADIO_SET_POWER) {
            if (!hardware_.switchPower(*radio, request.lPower)) return StreamResult::failure(ERROR_GEN_FAILURE);
            if (bytesReturned) *bytesReturned = 0;
            return StreamResult::success();
        }
        return StreamResult::failure(ERROR_INVALID_FUNCTION);
    }

private:
    RadioHardware& hardware_;
};

}  // namespace

std::string_view radioName(Radio radio) { return radio == Radio::Wlan ? "wlan" : "bt"; }

std::optional<Radio> radioNamed(std::string_view name) {
    if (name == "wlan") return Radio::Wlan;
    if (name == "bt") return Radio::Bluetooth;
    return std::nullopt;
}

std::string_view powerName(RadioPower power) {
    switch (power) {
        case RadioPower::Off: return "off";
        case RadioPower::On: return "on";
        case RadioPower::Unknown: break;
    }
    return "unknown";
}

std::string RadioCall::describe() const {
    std::string text = function;
    if (argument) text += "(" + std::to_string(*argument) + ")";
    return text + " -> " + std::to_string(result);
}

RadioHardware::OpenResult RadioHardware::open(DWORD, DWORD) {
    return OpenResult::opened(std::make_unique<RadioContext>(*this));
}

void RadioHardware::setPower(Radio radio, RadioPower power) {
    std::lock_guard lock(mutex_);
    state(radio).power = power;
}

RadioPower RadioHardware::power(Radio radio) const {
    std::lock_guard lock(mutex_);
    return state(radio).power;
}

void RadioHardware::setSwitchFails(Radio radio, bool fails) {
    std::lock_guard lock(mutex_);
    state(radio).switchFails = fails;
}

void RadioHardware::setSwitchDelay(Radio radio, DWORD deviceMs) {
    std::lock_guard lock(mutex_);
    state(radio).delayMs = deviceMs;
}

std::vector<RadioCall> RadioHardware::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

void RadioHardware::clearCalls() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

void RadioHardware::record(RadioCall call) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
}

bool RadioHardware::query(Radio radio, LONG* power) {
    bool known;
    {
        std::lock_guard lock(mutex_);
        const RadioPower current = state(radio).power;
        known = current != RadioPower::Unknown && power;
        if (known) *power = current == RadioPower::On ? 1 : 0;
    }
    record({functionName(false, radio), std::nullopt, known ? 0 : -1});
    return known;
}

bool RadioHardware::switchPower(Radio radio, LONG power) {
    DWORD delay;
    {
        std::lock_guard lock(mutex_);
        delay = state(radio).delayMs;
    }
    // The radio takes its time on the caller's thread, as a blocking library call does.
    if (delay > 0) Sleep(delay);
    bool switched;
    {
        std::lock_guard lock(mutex_);
        RadioState& radioState = state(radio);
        switched = !radioState.switchFails && (power == 0 || power == 1);
        if (switched) radioState.power = power == 1 ? RadioPower::On : RadioPower::Off;
    }
    record({functionName(true, radio), power, switched ? 1 : 0});
    return switched;
}

}  // namespace sim

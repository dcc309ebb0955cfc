#pragma once
// Status codes as the reason of a failed call: the symbolic name of the common ones, the
// code in hex for the rest.
#include <cstdint>
#include <string>

std::string nomeStatus(uint32_t status);

namespace status {
constexpr uint32_t BadTimeout = 0x800A0000;
constexpr uint32_t BadServiceUnsupported = 0x800B0000;
constexpr uint32_t BadNodeIdUnknown = 0x80340000;
constexpr uint32_t BadTooManySubscriptions = 0x80770000;
constexpr uint32_t BadTooManyPublishRequests = 0x80780000;
constexpr uint32_t BadNoSubscription = 0x80790000;
constexpr uint32_t BadTooManyMonitoredItems = 0x80DB0000;
constexpr uint32_t BadTypeMismatch = 0x80740000;
}

/*
 * Gates the attribution SDK behind one started flag. Until InitWithConsent has run, consent
 * changes and connects are dropped, while events wait in a queue. InitWithConsent starts the SDK
 * with the key stored at that moment, connects, applies the consent and drains the queue through
 * TrackAttributionEvent, the path later events take too.
 */
#include "services/analytics/AttributionWrapper.h"

#include <algorithm>

#include "platform/sdk/attribution/AttributionSdk.h"
#include "services/core/VexaLog.h"

namespace {
constexpr const char* kTag = "AttributionWrapper";

engine::AttributionSdk& Sdk() { return engine::AttributionSdk::GetInstance(AttributionWrapper::AttributionApiKey()); }
const char* BoolText(bool value) { return value ? "True" : "False"; }
}  // namespace

bool AttributionWrapper::IsValidApiKey(const std::string& key) {
    return key.size() == 32 && std::all_of(key.begin(), key.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
           });
}

bool AttributionWrapper::SetAttributionApiKey(const std::string& key) {
    if (!IsValidApiKey(key)) {
        // The key itself stays out of the log.
        VexaLog::LogE(kTag, "Attribution API key refused: expected 32 upper-case letters and digits");
        return false;
    }
    apiKey_ = key;
    return true;
}

void AttributionWrapper::InitWithConsent(bool consentValue) {
    VexaLog::Log(kTag, "Initializing attribution SDK");
    engine::AttributionSdk::GetInstance(apiKey_).Init(apiKey_);
    // Raised before the calls below, which all test it: with the flag still down, Connect and
    // SetConsent would return at once and the loop would put each event back in the queue without
    // end.
    isInitialized_ = true;
    Connect();
    SetConsent(consentValue);
    while (!eventsQueue_.empty()) {
        const std::string name = std::move(eventsQueue_.front());
        eventsQueue_.pop_front();
        TrackAttributionEvent(name);
    }
}

void AttributionWrapper::SetConsent(bool value) {
    if (!isInitialized_) return;
    VexaLog::Log(kTag, std::string("Set Consent: ") + BoolText(value));
    if (value) {
        Sdk().OptIn();
    } else {
        Sdk().OptOut();
    }
}

void AttributionWrapper::Connect() {
    if (!isInitialized_) return;
    VexaLog::Log(kTag, "Connect");
    Sdk().Connect();
}

void AttributionWrapper::TrackAttributionEvent(const std::string& eventName) {
    VexaLog::Log(kTag, "Track custom event: " + eventName);
    if (isInitialized_) {
        Sdk().TrackEvent(eventName);
    } else {
        eventsQueue_.push_back(eventName);
    }
}

// The API key is kept; only the started flag and the waiting events go.
void AttributionWrapper::ResetForTests() {
    isInitialized_ = false;
    eventsQueue_.clear();
}

#pragma once
// Wraps the install-attribution SDK: starts it with the consent value,
// reconnects it on resume, and holds custom events that arrive before it is
// started, sending them in arrival order right after the start.
#include <deque>
#include <string>

class AttributionWrapper {
public:
    // A build setting of the publisher's account: 32 upper-case letters and digits.
    static const std::string& AttributionApiKey() { return apiKey_; }
    // Refuses (logged) a key that is not 32 upper-case letters and digits.
    static bool SetAttributionApiKey(const std::string& key);
    static bool IsValidApiKey(const std::string& key);

    static bool isInitialized() { return isInitialized_; }
    static const std::deque<std::string>& eventsQueue() { return eventsQueue_; }

    static void InitWithConsent(bool consentValue);
    static void SetConsent(bool value);
    static void Connect();
    static void TrackAttributionEvent(const std::string& eventName);

    static void ResetForTests();

private:
    static inline std::string apiKey_ = "LC7Q2M9X4T1B8R5W3N6J0D2F8H4L1P9V";
    static inline bool isInitialized_ = false;
    static inline std::deque<std::string> eventsQueue_;
};

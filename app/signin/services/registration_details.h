#pragma once

#include <QString>
#include <optional>

// The law firm's details that travel through the registration pages, unchanged from page to
// page (only the e-mail page replaces the address with the confirmed one).
struct RegistrationDetails {
    std::optional<QString> userId;
    QString lawFirm;       // trimmed
    QString directorsName; // trimmed
    QString lpcFirmName;   // trimmed
    QString lpcMemberNumber;
    QString firmPhone;
    QString email; // trimmed and lower-cased; may be empty
};

#pragma once

#include <QString>

// The firm profile the signed-in root holds and the shell shows.
struct FirmProfile {
    QString userName;
    QString email;
    QString userId;
    QString lawFirm;
    QString directorsName;
    QString lpcFirmName;
    QString lpcMemberNumber;
    QString firmPhone;

    bool operator==(const FirmProfile &) const = default;
};

#pragma once

#include "core/net/api_call.h"

#include <QList>
#include <QString>
#include <chrono>
#include <functional>

class Preferences;

// The firm profile: what the signed-in root holds and the shell shows, and the one place that
// names its keys in the preferences store and in the server's user details.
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

    // "law_firm", "directors_name", "lpc_firm_name", "lpc_member_number", "firm_phone": the firm's
    // own keys, written at sign-in, registration and each profile fetch.
    static const QList<const char *> &firmKeys();
    // The profile editor's fields in the order of its form, its requests and its writes:
    // "fullname", "username", "email", "phone", the firm's keys, "address", "lpc_number", "vat_number".
    static const QList<const char *> &editorKeys();
    // Every profile key a new sign-in removes from the store: the firm's keys and the editor's own.
    static const QList<const char *> &storedKeys();

    // The firm's keys of this profile, in firmKeys() order.
    QList<QPair<QString, QString>> firmValues() const;
    // Sets the firm's fields from the values under firmKeys() (reply or store); a blank or
    // missing value keeps the field.
    void applyFirmValues(const std::function<QString(const char *key)> &valueOf);

    // POST user_detail.php {"userId": id}: the one request that reads the profile from the server.
    static api::Request detailsRequest(qint64 userId, std::chrono::milliseconds limit);
    // That request as the signed-in application reads it: the reply with "success" true, else
    // refused with "Unable to fetch user details." (a status other than 200) or "Invalid user
    // details response." (no JSON object, or "success" not true). Fails only as the transport does.
    static QCoro::Task<api::Outcome> fetchDetails(qint64 userId, std::chrono::milliseconds limit);
};

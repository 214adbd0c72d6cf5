#pragma once

#include "core/util/json.h"

#include <QList>
#include <QString>

// One client account (client file) as the server sends and accepts it. Fields carry the names
// of their JSON keys and stand in the order toJson writes them. Every field but "id" is text
// exactly as the server sent it (a number or boolean is held as its text form).
struct Client {
    qint64 id = 0; // the server's record number; 0 for a client not saved yet
    QString acno;
    QString name;
    QString par1;
    QString par2;
    QString tel;
    QString epos;
    QString judgementcost;
    QString cref;
    QString ouref;
    QString opref;
    QString ad1;
    QString ad2;
    QString ad3;
    QString bus;
    QString tst;
    QString amnt = QStringLiteral("0");
    QString opdat;
    QString idate;
    QString irate = QStringLiteral("0");
    QString aktief;
    QString debtor = QStringLiteral("0");

    // Tolerant: a missing or null key takes its default; a non-object gives the defaults.
    static Client fromJson(const ordered_json &map);
    // All 22 keys in order, "id" as an integer and every other field as text.
    ordered_json toJson() const;
    Client copyWith(const QString &newAcno, qint64 newId) const;
    // "par1 // par2", or the one that is not blank, or empty (each trimmed).
    QString parties() const;

    bool operator==(const Client &) const = default;
};

// One page of a client search.
struct ClientPage {
    qint64 total = 0;
    qint64 totalPages = 0;
    QList<Client> data;

    // The reply must hold an object under "pagination" and a list of objects under "data";
    // anything else is a failures::TypeError with a message that says what was wrong.
    static ClientPage fromJson(const ordered_json &reply);
};
